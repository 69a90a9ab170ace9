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

// --- Activities (an object's `activity`, and the activity a building keeps in `suspend`) ---
// What an object is doing for a known number of ticks (simulation/activities.h starts
// and finishes them). Durations given are those of the activity's starter.
constexpr int32_t act_none = 0;                 // idle: the task interpreter runs only now
constexpr int32_t act_step_fwd_left = 1;        // a step ahead-left (people: any of 1..6 by direction)
constexpr int32_t act_step_fwd = 2;             // a step straight ahead
constexpr int32_t act_step_fwd_right = 3;       // a step ahead-right
constexpr int32_t act_step_back_right = 4;      // a step back to the right-rear hex
constexpr int32_t act_step_back = 5;            // a step straight back, heading kept
constexpr int32_t act_step_back_left = 6;       // a step back to the left-rear hex
constexpr int32_t act_turn_left = 7;            // heading -1 on the spot
constexpr int32_t act_turn_right = 8;           // heading +1 on the spot
constexpr int32_t act_wait = 9;                 // waiting for the duration
constexpr int32_t act_switch_mode = 10;         // a vehicle switches movement type 5 and 6, 40 ticks
constexpr int32_t act_anim = 11;                // plays animation anim_state
constexpr int32_t act_wake = 12;                // a hovering vehicle starts up, 20 ticks
constexpr int32_t act_rest = 13;                // a hovering vehicle settles, 20 ticks
constexpr int32_t act_heal = 14;                // healing a target next to the person
constexpr int32_t act_repair_vehicle = 15;      // repairing a vehicle next to the person, 40 ticks
constexpr int32_t act_stand_up = 16;            // a lying person stands up, 15 ticks
constexpr int32_t act_lie_down = 17;            // a person lies down, 10 ticks
constexpr int32_t act_construction = 18;        // a building site's own activity (new, upgrade, rebuild)
constexpr int32_t act_build_work = 19;          // working on a building site, 50 ticks
constexpr int32_t act_repair_building = 20;     // repairing a building, 50 ticks
constexpr int32_t act_appear = 21;              // placed with an arrival effect, 30 ticks
constexpr int32_t act_requalify = 22;           // a person changing class inside a building
constexpr int32_t act_produce = 23;             // a factory making a vehicle or a turret's weapon
constexpr int32_t act_release_vehicle = 24;     // a finished vehicle waiting to drive out, 105 ticks
constexpr int32_t act_leave_factory = 25;       // a new vehicle driving out of its factory, 150 ticks
constexpr int32_t act_research = 26;            // a laboratory researching
constexpr int32_t act_extract = 27;             // a derrick or siberium mine extracting
constexpr int32_t act_generate = 28;            // a power plant producing power
constexpr int32_t act_damaged = 29;             // halted at the red line; suspend holds what resumes
constexpr int32_t act_suspended = 30;           // building work paused
constexpr int32_t act_standby = 31;             // a power plant that is not needed
constexpr int32_t act_attack = 32;              // firing at an object or a hex, 2 ticks a cycle
constexpr int32_t act_aim_left = 33;            // a person turning left to face its target, 4 ticks
constexpr int32_t act_aim_right = 34;           // a person turning right to face its target, 4 ticks
constexpr int32_t act_tame = 35;                // taming a creature, 40 ticks
constexpr int32_t act_capture_building = 36;    // a person taking over an empty building
constexpr int32_t act_await_weapon = 37;        // a bunker or turret waiting for its weapon, 35 ticks
constexpr int32_t act_handle_vehicle = 38;      // pushing a vehicle out of fuel, 100 ticks
constexpr int32_t act_weapon_prepare = 39;      // an attack stage set by the attack resolution
constexpr int32_t act_weapon_fire_wait = 40;    // the pause after act_weapon_prepare
constexpr int32_t act_place_object = 41;        // planting a charge or a mine, 60 ticks
constexpr int32_t act_go_invisible = 42;        // a person becoming invisible
constexpr int32_t act_invisible = 43;           // a person staying invisible, 10 ticks a cycle
constexpr int32_t act_hack = 44;                // taking over a computer vehicle, 10 ticks a cycle
constexpr int32_t act_teleport = 45;            // teleporting to a free place
constexpr int32_t act_teleport_gate = 46;       // going through a teleport building
constexpr int32_t act_contaminate = 47;         // contaminating a siberium deposit, 20 ticks a cycle
constexpr int32_t act_teleport_busy = 48;       // a teleport recharging after a transfer
constexpr int32_t act_no_supply = 49;           // a derrick, mine or plant without base or fuel
constexpr int32_t act_dismantle = 50;           // dismantling a building, 30 ticks a cycle
constexpr int32_t act_recycle_enter = 51;       // a vehicle driving into a recycling factory, 150 ticks
constexpr int32_t act_recycle = 52;             // a factory recycling the vehicle that drove in
constexpr int32_t act_transform = 53;           // a finished behemoth site turns into the vehicle
constexpr int32_t act_await_site = 54;          // a builder waiting at another nation's site, 20 ticks a cycle
constexpr int32_t act_weapon_charge = 55;       // a rocket's ignition countdown, 20 ticks a cycle
constexpr int32_t act_refresh_building = 56;    // a building of kind 38 after a person went in, 50 ticks
constexpr int32_t act_spawned = 57;             // a behemoth just made by act_transform, 35 ticks
constexpr int32_t act_hold = 58;                // progress held within 1..duration
constexpr int32_t act_drop_into = 59;           // parked inside a recycling factory (off the grid)
constexpr int32_t act_production_blocked = 60;  // a factory that cannot pay for production, 35 ticks
constexpr int32_t kLastActivity = 60;

// A step of one hex, forward or back (act_step_fwd_left..act_step_back_left).
constexpr bool is_step_activity(int32_t a) { return a >= act_step_fwd_left && a <= act_step_back_left; }

// The animations of act_anim that the mounts play.
constexpr int32_t kAnimKneelDown = 11;
constexpr int32_t kAnimKneeling = 12;
constexpr int32_t kAnimStandUp = 13;

// --- Technologies (TECHNOLOGIES; a side has one when it researched it) ------------------
constexpr int32_t kTechApeLanguage = 1;            // tames apes (scientists)
constexpr int32_t kTechApePsychology = 2;          // apes may become engineers
constexpr int32_t kTechApeBrain = 4;               // apes may become kamikazes
constexpr int32_t kTechStimulantDrugs = 5;         // Arabian and wild people fight on wounded
constexpr int32_t kTechMaterializationDetection = 7;   // arrivals are seen shortly before
constexpr int32_t kTechMaterializationPrediction = 9;  // arrivals are foreseen
constexpr int32_t kTechApeAggression = 11;         // apes may become soldiers
constexpr int32_t kTechLaserSight = 12;            // American soldiers may become snipers
constexpr int32_t kTechSniperStrength = 13;        // snipers count 115 % in a side's strength
constexpr int32_t kTechPartialInvisibility = 16;   // American people may turn invisible
constexpr int32_t kTechHiddenCamera = 17;          // Arabian engineers place hidden cameras
constexpr int32_t kTechSoldierStrengthHigh = 18;   // Arabian soldiers count 115 % in a side's strength
constexpr int32_t kTechSiberiteLocation = 19;      // scientists see at detection level 2
constexpr int32_t kTechTauRadiation = 28;          // the side's objects ignore time-shift marks
constexpr int32_t kTechDyingEndurance = 30;        // Russian and wild people bleed slower and are hurt less dying
constexpr int32_t kTechTimeLapser = 31;            // the side's objects ignore time-lapser areas
constexpr int32_t kTechVirus = 33;                 // scientists hack vehicles
constexpr int32_t kTechSpontaneousTeleport = 37;   // burning Russian vehicles jump towards a depot
constexpr int32_t kTechMortar = 41;                // Arabian soldiers may become mortar men
constexpr int32_t kTechSoldierStrengthLow = 42;    // Arabian soldiers count 110 % in a side's strength
constexpr int32_t kTechVehicleBonus = 43;          // Arabian vehicles add a fixed bonus to a side's strength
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
constexpr int32_t kUpgradeSecondFireShare = 11;      // share of the second fire mode of weapons 2, 24, 42, percent
constexpr int32_t kUpgradePersonHeavyDamage = 10;    // a person's damage against vehicles and buildings, percent
constexpr int32_t kUpgradeGunDamage = 12;            // percent
constexpr int32_t kUpgradeRocketRange = 13;
constexpr int32_t kUpgradeHeavyGunReload = 14;       // second fire mode of the heavy guns 6, 46, percent
constexpr int32_t kUpgradeBehemothDamage = 15;       // percent
constexpr int32_t kUpgradeExplosiveDamage = 16;      // kamikazes, self-destruction and mines, percent
constexpr int32_t kUpgradeSpecialChassisArmour = 17; // half-tracked and special chassis, percent
constexpr int32_t kUpgradeBazookaRange = 18;         // range and sight of attack type 4
constexpr int32_t kUpgradeMortarAim = 19;            // above 0: mortar shells land on the aimed hex
constexpr int32_t kUpgradeSniperRange = 20;          // range and sight of attack types 3 and 29
constexpr int32_t kUpgradeSiberiteEngineSpeed = 21;  // also the behemoth's speed, percent
constexpr int32_t kUpgradeSiberiumMining = 22;       // siberium extraction speed, percent
constexpr int32_t kUpgradeSiberitePlantOutput = 23;  // power of a siberite power plant
constexpr int32_t kUpgradeWeaponMakingTime = 24;     // the making time of weapons 8 and 48, percent
constexpr int32_t kUpgradeContamination = 25;        // the damage of a contamination, percent
constexpr int32_t kUpgradeComputerSight = 26;        // sight added to computer-controlled vehicles
constexpr int32_t kUpgradeComputerSkill = 27;        // the skill of computer control and automatic turrets
constexpr int32_t kUpgradeSpecialChassisSpeed = 28;  // percent
constexpr int32_t kUpgradeHackDelay = 29;            // the hacking time, percent of hackdelay
constexpr int32_t kUpgradePersonSight = 30;
constexpr int32_t kUpgradeWeaponSight = 31;          // the sight of a weapon that names none
constexpr int32_t kUpgradeRemoteSkill = 32;          // added to a remote driver's skill
constexpr int32_t kUpgradeRemoteSight = 33;          // sight added to remote-controlled vehicles
constexpr int32_t kUpgradeLaserDamage = 34;          // percent
constexpr int32_t kUpgradeSeeingSourceRange = 35;    // hidden cameras and revealed places
constexpr int32_t kUpgradeDyingEndurance = 36;       // with kTechDyingEndurance: bleeding cadence and dying harm
constexpr int32_t kUpgradeTimeShift = 37;            // time-shift strength, percent
constexpr int32_t kUpgradeTimeLapser = 38;           // time-lapser strength, percent
constexpr int32_t kUpgradeSpaceShift = 39;           // space-shift strength, percent
constexpr int32_t kUpgradeSpontaneousTeleport = 40;  // hexes a burning vehicle jumps
constexpr int32_t kUpgradeTeleportRecharge = 41;    // a teleport's rest after a transfer, x 35 ticks
constexpr int32_t kUpgradeApeTrust = 42;            // divides the trust an ape being tamed gains
constexpr int32_t kUpgradeApemanSkill = 43;          // the skill of ape-driven vehicles
constexpr int32_t kUpgradeStimulantArmour = 44;      // armour of people on stimulant drugs, percent
constexpr int32_t kUpgradeHealDuration = 46;         // ticks a healing lasts
constexpr int32_t kUpgradeStun = 47;                 // a stunning hit stuns for this x 35 ticks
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

// --- Attack types (the type byte of an ATTACK block) and impact types ------------------
// An attack resolved against a target becomes an impact of the same type; the
// types from 13 on that no ATTACK block names are impacts of their own (charges,
// crates, the lasting siberite and time effects).
constexpr int32_t kAttackNone = 0;             // unarmed; passed to resolve_attack: the attacker's own
constexpr int32_t kAttackBurst = 1;            // bullets in bursts
constexpr int32_t kAttackShell = 2;            // a shell bursting at the target
constexpr int32_t kAttackSniperShot = 3;
constexpr int32_t kAttackBazooka = 4;
constexpr int32_t kAttackRifleShot = 5;        // single aimed shots
constexpr int32_t kAttackMortar = 6;           // lobbed, scattered unless upgraded
constexpr int32_t kAttackRocket = 7;
constexpr int32_t kAttackLaser = 8;         // a beam
constexpr int32_t kAttackShrapnel = 9;      // five impacts fanned out before the shooter
constexpr int32_t kAttackIncendiary = 10;   // burns what stands on the hex
constexpr int32_t kAttackMelee = 11;        // a blow at a neighbour
constexpr int32_t kAttackFlame = 12;        // two hexes ahead, whatever the target
constexpr int32_t kImpactMine = 13;         // a planted charge going off
constexpr int32_t kAttackBuilderTool = 14;  // a vehicle's tool that works on building sites
constexpr int32_t kAttackSpaceShift = 15;   // pushes objects away
constexpr int32_t kAttackTimeShift = 16;    // slows time around the target
constexpr int32_t kAttackHeavyBeam = 17;    // a beam at four times the values
constexpr int32_t kAttackKamikaze = 19;
constexpr int32_t kImpactContamination = 20;  // lasting: a contaminated deposit
constexpr int32_t kImpactTimeShiftEnd = 21;   // lasting: takes a time shift back
constexpr int32_t kAttackSelfDestruction = 22;
constexpr int32_t kAttackSiberiteRocket = 23;
constexpr int32_t kImpactSiberiteExplosion = 24;      // lasting
constexpr int32_t kImpactSiberiteContamination = 25;  // lasting
constexpr int32_t kAttackDismantling = 26;
constexpr int32_t kImpactBarrels = 27;  // a stack of oil barrels blowing up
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
constexpr int32_t kWeaponNone = 1;  // the empty weapon slot (0 is no weapon at all)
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
// The weapons of a behemoth's nine parts, by where they sit on it.
constexpr int32_t kWeaponBehemothCorner = 56;     // the four parts at its corners
constexpr int32_t kWeaponBehemothFlank = 57;      // the two parts at its flanks
constexpr int32_t kWeaponBehemothCentre = 58;     // the three parts at its centre
// The weapons (by number) that fire at an area, so their attack icon offers an
// attack on the ground.
constexpr std::array<int32_t, 5> kAreaWeapons{4, 6, 7, 19, 23};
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
