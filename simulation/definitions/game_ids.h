// The game ids: the numbers of the game data that the rules test by name.
//
// Technologies, upgrades, classes, building kinds, weapons and the other kinds are
// numbered in the definition files (data\gameinit\); the rules give some of those
// numbers a meaning of their own (a technology that lets wounded soldiers fight,
// the upgrade that scales an engine's speed, the building kind that counts as a
// depot). Every such number the code tests is named here once, with what the rules
// make of it; what a number is called on the screen is data and stays there. The
// values are the numbers the definitions and the scripts use and never change.
#pragma once

#include <array>
#include <cstdint>

namespace simulation {

// --- Nations (the NATIONS section and a person's or building's nation) -------------------
constexpr int32_t kNationNature = 0;    // wild animals, apes and neutral things
constexpr int32_t kNationAmerican = 1;
constexpr int32_t kNationArabian = 2;
constexpr int32_t kNationRussian = 3;

// --- Technologies (TECHNOLOGIES; a side has one when it researched it) ------------------
constexpr int32_t kTechApeLanguage = 1;            // tames apes (scientists)
constexpr int32_t kTechApePsychology = 2;          // apes may become engineers
constexpr int32_t kTechApeBrain = 4;               // apes may become kamikazes
constexpr int32_t kTechStimulantDrugs = 5;         // Arabian and wild people fight on wounded
constexpr int32_t kTechMaterializationDetection = 7;   // arrivals are seen shortly before
constexpr int32_t kTechMaterializationPrediction = 9;  // arrivals are foreseen
constexpr int32_t kTechApeAggression = 11;         // apes may become soldiers
constexpr int32_t kTechLaserSight = 12;            // American soldiers may become snipers
constexpr int32_t kTechPartialInvisibility = 16;   // American people may turn invisible
constexpr int32_t kTechHiddenCamera = 17;          // Arabian engineers place hidden cameras
constexpr int32_t kTechSiberiteLocation = 19;      // scientists see at detection level 2
constexpr int32_t kTechTauRadiation = 28;          // the side's objects ignore time-shift marks
constexpr int32_t kTechTimeLapser = 31;            // the side's objects ignore time-lapser areas
constexpr int32_t kTechVirus = 33;                 // scientists hack vehicles
constexpr int32_t kTechMortar = 41;                // Arabian soldiers may become mortar men
constexpr int32_t kTechBazooka = 44;               // Russian soldiers may become bazooka men

// The three levels of a line of research, lowest first.
using TTechLevels = std::array<int32_t, 3>;
constexpr TTechLevels kWeaponsLevels{51, 52, 53};          // raise the limit of special professions
constexpr TTechLevels kComputerLevels{57, 58, 59};         // raise the limit of computer vehicles
constexpr TTechLevels kOptoelectronicsLevels{60, 61, 62};  // raise the limit of remote vehicles

// --- Upgrades (UPGRADES; a side's value rises with its technologies) ---------------------
constexpr int32_t kUpgradeOilMining = 1;             // oil extraction speed, percent
constexpr int32_t kUpgradeSolarEngineFuel = 2;       // fuel a solar engine burns per shot
constexpr int32_t kUpgradeCombustionFuel = 3;        // fuel of a combustion engine; oil of power plants
constexpr int32_t kUpgradeSolarEngineSpeed = 4;      // percent
constexpr int32_t kUpgradeCombustionSpeed = 5;       // percent
constexpr int32_t kUpgradeBuildSpeed = 6;            // building speed of sites, percent
constexpr int32_t kUpgradeBuildingLevel = 7;         // levels added to every building
constexpr int32_t kUpgradeProductionSpeed = 8;       // production speed of factories, percent
constexpr int32_t kUpgradeRifleRange = 9;            // range of attack types 1 and 5
constexpr int32_t kUpgradePersonHeavyDamage = 10;    // a person's damage against vehicles and buildings, percent
constexpr int32_t kUpgradeGunDamage = 12;            // percent
constexpr int32_t kUpgradeRocketRange = 13;
constexpr int32_t kUpgradeBehemothDamage = 15;       // percent
constexpr int32_t kUpgradeExplosiveDamage = 16;      // kamikazes, self-destruction and mines, percent
constexpr int32_t kUpgradeSpecialChassisArmour = 17; // half-tracked and special chassis, percent
constexpr int32_t kUpgradeBazookaRange = 18;         // range and sight of attack type 4
constexpr int32_t kUpgradeSniperRange = 20;          // range and sight of attack types 3 and 29
constexpr int32_t kUpgradeSiberiteEngineSpeed = 21;  // also the behemoth's speed, percent
constexpr int32_t kUpgradeSiberiumMining = 22;       // siberium extraction speed, percent
constexpr int32_t kUpgradeSiberitePlantOutput = 23;  // power of a siberite power plant
constexpr int32_t kUpgradeWeaponMakingTime = 24;     // the making time of weapons 8 and 48, percent
constexpr int32_t kUpgradeComputerSight = 26;        // sight added to computer-controlled vehicles
constexpr int32_t kUpgradeComputerSkill = 27;        // the skill of computer control and automatic turrets
constexpr int32_t kUpgradeSpecialChassisSpeed = 28;  // percent
constexpr int32_t kUpgradePersonSight = 30;
constexpr int32_t kUpgradeWeaponSight = 31;          // the sight of a weapon that names none
constexpr int32_t kUpgradeRemoteSkill = 32;          // added to a remote driver's skill
constexpr int32_t kUpgradeRemoteSight = 33;          // sight added to remote-controlled vehicles
constexpr int32_t kUpgradeLaserDamage = 34;          // percent
constexpr int32_t kUpgradeSeeingSourceRange = 35;    // hidden cameras and revealed places
constexpr int32_t kUpgradeTimeShift = 37;            // time-shift strength, percent
constexpr int32_t kUpgradeTimeLapser = 38;           // time-lapser strength, percent
constexpr int32_t kUpgradeTeleportRecharge = 41;    // a teleport's rest after a transfer, x 35 ticks
constexpr int32_t kUpgradeApemanSkill = 43;          // the skill of ape-driven vehicles
constexpr int32_t kUpgradeStimulantArmour = 44;      // armour of people on stimulant drugs, percent
constexpr int32_t kUpgradeSiberiteRocketRange = 48;  // percent
constexpr int32_t kUpgradeLaserRange = 49;
constexpr int32_t kUpgradeSolarPlantOutput = 50;    // power of a solar power plant

// --- Skills of people (1..4) ---------------------------------------------------------------
constexpr int32_t kSkillCombat = 1;
constexpr int32_t kSkillEngineering = 2;
constexpr int32_t kSkillMechanical = 3;
constexpr int32_t kSkillScientific = 4;

// --- Classes of people (CLASSES) -----------------------------------------------------------
constexpr int32_t kClassSoldier = 1;
constexpr int32_t kClassEngineer = 2;
constexpr int32_t kClassMechanic = 3;
constexpr int32_t kClassScientist = 4;
constexpr int32_t kClassSniper = 5;
constexpr int32_t kClassNoble = 7;                   // fights as a soldier
constexpr int32_t kClassMortarMan = 8;
constexpr int32_t kClassBazookaMan = 9;
constexpr int32_t kClassDesertWarrior = 11;
constexpr int32_t kClassApeman = 12;
constexpr int32_t kClassBaggie = 13;
constexpr int32_t kClassTiger = 14;
constexpr int32_t kClassApemanSoldier = 15;
constexpr int32_t kClassApemanEngineer = 16;
constexpr int32_t kClassApemanKamikaze = 17;
constexpr int32_t kClassPhororhacos = 18;
constexpr int32_t kClassFrog = 19;
constexpr int32_t kClassFish = 20;
constexpr int32_t kClassSlinger = 21;

// Class types (CLASS_TYPE): what a class does.
constexpr int32_t kClassTypeSoldier = 1;
constexpr int32_t kClassTypeEngineer = 2;
constexpr int32_t kClassTypeMechanic = 3;
constexpr int32_t kClassTypeScientist = 4;
constexpr int32_t kClassTypeNoble = 5;
constexpr int32_t kClassTypeApeman = 6;
constexpr int32_t kClassTypeCritter = 7;
constexpr int32_t kClassTypeTiger = 8;

// --- Attack types (the type byte of an ATTACK block) ---------------------------------------
constexpr int32_t kAttackBurst = 1;            // bullets in bursts
constexpr int32_t kAttackSniperShot = 3;
constexpr int32_t kAttackBazooka = 4;
constexpr int32_t kAttackRifleShot = 5;        // single aimed shots
constexpr int32_t kAttackMortar = 6;
constexpr int32_t kAttackRocket = 7;
constexpr int32_t kAttackFlame = 12;
constexpr int32_t kAttackKamikaze = 19;
constexpr int32_t kAttackSelfDestruction = 22;
constexpr int32_t kAttackSiberiteRocket = 23;
constexpr int32_t kAttackDismantling = 26;
constexpr int32_t kAttackDoubleLaser = 28;
constexpr int32_t kAttackSniperBeam = 29;

// --- Building kinds (KIND) ------------------------------------------------------------------
constexpr int32_t kBuildingDepot = 0;
constexpr int32_t kBuildingWarehouse = 1;
constexpr int32_t kBuildingWorkshop = 2;
constexpr int32_t kBuildingFactory = 3;
constexpr int32_t kBuildingArmoury = 4;
constexpr int32_t kBuildingBarracks = 5;
constexpr int32_t kBuildingLab = 6;
constexpr int32_t kBuildingLabHalf = 7;
constexpr int32_t kBuildingLabFull = 8;
constexpr int32_t kBuildingLabBasic = 9;         // laboratory modules 9..15
constexpr int32_t kBuildingLabWeapon = 10;
constexpr int32_t kBuildingLabSiberium = 11;
constexpr int32_t kBuildingLabComputer = 12;
constexpr int32_t kBuildingLabBiological = 13;
constexpr int32_t kBuildingLabSpaceTime = 14;
constexpr int32_t kBuildingLabOpto = 15;
constexpr int32_t kBuildingExtTrack = 16;        // factory extensions 16..25
constexpr int32_t kBuildingExtGun = 17;
constexpr int32_t kBuildingExtRocket = 18;
constexpr int32_t kBuildingExtNoncombat = 19;
constexpr int32_t kBuildingExtRadar = 20;
constexpr int32_t kBuildingExtSiberium = 21;
constexpr int32_t kBuildingExtRadio = 22;
constexpr int32_t kBuildingExtStitch = 23;
constexpr int32_t kBuildingExtComputer = 24;
constexpr int32_t kBuildingExtLaser = 25;
constexpr int32_t kBuildingOilPower = 26;
constexpr int32_t kBuildingSolarPower = 27;
constexpr int32_t kBuildingSiberitePower = 28;
constexpr int32_t kBuildingOilMine = 29;
constexpr int32_t kBuildingSiberiteMine = 30;
constexpr int32_t kBuildingBreastwork = 31;
constexpr int32_t kBuildingBunker = 32;
constexpr int32_t kBuildingTurret = 33;          // an automatic turret
constexpr int32_t kBuildingTeleport = 34;
constexpr int32_t kBuildingFort = 35;
constexpr int32_t kBuildingControlTower = 36;
constexpr int32_t kBuildingBehemoth = 37;        // a behemoth under construction
constexpr int32_t kBuildingEon = 38;
constexpr int32_t kBuildingAlienTower = 39;
constexpr int32_t kBuildingWall = 40;            // linked to the walls beside it

// --- Vehicles -----------------------------------------------------------------------------
// Vehicle types (VEHICLE_TYPE of the chassis).
constexpr int32_t kVehicleCombined = 1;
constexpr int32_t kVehicleBehemoth = 2;
constexpr int32_t kVehicleMastodont = 3;         // a ridden mount
// Chassis the rules know.
constexpr int32_t kChassisMastodontRequest = 15;  // a creation request names the mastodont so
constexpr int32_t kChassisTransformed = 25;       // what the transforming activity makes
constexpr int32_t kChassisBehemothPart = 26;      // a behemoth's mounted weapon
constexpr int32_t kChassisMastodont = 31;         // the ridden mastodont
// Movement types (MOVEMENT_TYPE of the chassis).
constexpr int32_t kMoveWheeled = 1;
constexpr int32_t kMoveTracked = 2;
constexpr int32_t kMoveHalfTracked = 3;
constexpr int32_t kMoveFoot = 4;
constexpr int32_t kMoveSpecialWheels = 5;
constexpr int32_t kMoveSpecialTracks = 6;
constexpr int32_t kMoveHover = 7;
constexpr int32_t kMoveBehemoth = 8;
// Engines.
constexpr int32_t kEngineCombustion = 1;
constexpr int32_t kEngineSolar = 2;
constexpr int32_t kEngineSiberite = 3;
// Controls.
constexpr int32_t kControlManual = 1;
constexpr int32_t kControlRemote = 2;
constexpr int32_t kControlComputer = 3;
constexpr int32_t kControlRider = 4;
constexpr int32_t kControlApeman = 5;

// Base weapons (BASE_WEAPON: the weapon a weapon counts as, by its number).
constexpr int32_t kWeaponAmericanLightGun = 3;
constexpr int32_t kWeaponAmericanDoubleGun = 5;
constexpr int32_t kWeaponAmericanHeavyGun = 6;
constexpr int32_t kWeaponAmericanRocketLauncher = 7;
constexpr int32_t kWeaponAmericanSiberiteRocket = 8;
constexpr int32_t kWeaponLaser = 9;
constexpr int32_t kWeaponDoubleLaser = 10;
constexpr int32_t kWeaponAmericanCargoBay = 12;
constexpr int32_t kWeaponAmericanCrane = 13;
constexpr int32_t kWeaponArabianLightGun = 23;
constexpr int32_t kWeaponArabianGun = 27;
constexpr int32_t kWeaponArabianRocketLauncher = 28;
constexpr int32_t kWeaponArabianSelfPropelledBomb = 29;
constexpr int32_t kWeaponArabianControlTower = 31;
constexpr int32_t kWeaponArabianCargoBay = 32;
constexpr int32_t kWeaponRussianGun = 44;
constexpr int32_t kWeaponRussianRocketLauncher = 45;
constexpr int32_t kWeaponRussianHeavyGun = 46;
constexpr int32_t kWeaponRussianSiberiteRocket = 48;
constexpr int32_t kWeaponTimeLapser = 49;
constexpr int32_t kWeaponRussianCargoBay = 51;
constexpr int32_t kWeaponRussianCrane = 52;
constexpr int32_t kWeaponBehemoth = 59;           // the behemoth's own weapon
constexpr int32_t kWeaponMastodont = 61;          // the mastodont's tusks
// The weapons that cannot attack: 1 (none), the radars (11, 30), cargo bays (12,
// 32, 51), cranes (13, 52), the remainders of siberite rockets (15, 55) and the
// time lapser (49).
constexpr std::array<int32_t, 11> kNoncombatWeapons{1, 11, 12, 13, 15, 30, 32, 49, 51, 52, 55};

// --- Cargo (what a person carries, a vehicle's cargo bay holds, a crate is) ---------------
constexpr int32_t kCargoCans = 1;
constexpr int32_t kCargoOil = 2;
constexpr int32_t kCargoSiberium = 3;
constexpr int32_t kCargoArtefact = 4;

}  // namespace simulation
