// Task lists: the list operations, the patrol loops and the rules that let an
// object perform its head task, as tables over objects of the demo definitions.
#include "simulation/task_list.h"

#include <string>
#include <vector>

#include "simulation/dodge_requests.h"
#include "rules_fixture.h"
#include "simulation/definitions/definitions.h"
#include "session/synchronised/session_values.h"
#include "map/model/sight.h"

using namespace simulation;

namespace {

using namespace rules_test;

class TaskList : public RulesFixture {
 protected:
  // The list as text: one code per node, a patrol node followed by '*'.
  static std::string Codes(const TQMUnit* o) {
    std::string s;
    for (const TQMTask* t = o->tasks; t != nullptr; t = t->next) {
      s += t->code;
      if (t->patrol) s += '*';
    }
    return s;
  }
  // A list built from text in the form Codes gives.
  static void Build(PQMUnit o, std::string_view codes) {
    ClearTasks(o);
    for (char c : codes) {
      if (c == '*') {
        TQMTask* t = o->tasks;
        while (t->next != nullptr) t = t->next;
        t->patrol = true;
      } else {
        Task(o, c);
      }
    }
  }
};

TEST_F(TaskList, ReplaceStartsANewPlanAndKeepsAPostureChangeAhead) {
  TQMHuman* p = Person(1, 1, 5, 5);
  const struct {
    std::string before;
    std::string after;
  } cases[] = {{"", " "}, {"MA", " "}, {"cM", "c "}, {"wA", "w "}, {"Mc", " "}};
  for (const auto& c : cases) {
    Build(p, c.before);
    TQMTask* node = ReplaceTasks(p, false);
    node->code = ' ';
    EXPECT_EQ(Codes(p), c.after) << c.before;
    EXPECT_EQ(node, p->tasks->code == ' ' ? p->tasks : p->tasks->next) << c.before;
  }
  // The plan's fields: a new plan, an attack in progress broken off.
  p->plan = 0x123;
  p->state = 0;
  p->nostop = 5;
  p->activity = 33;
  p->fire_target = Person(1, 2, 8, 8);
  ReplaceTasks(p, false);
  EXPECT_EQ(p->plan, 0);
  EXPECT_EQ(p->state, 1);
  EXPECT_EQ(p->nostop, 0);
  EXPECT_FALSE(p->plan_flag);
  EXPECT_EQ(p->activity, 0);
  EXPECT_EQ(p->activity_duration, 2);
  EXPECT_EQ(p->faze, 1);
  EXPECT_TRUE(p->activity_changed);
  EXPECT_EQ(p->fire_target.get(), nullptr);
  p->nostop = 5;
  ReplaceTasks(p, true);
  EXPECT_EQ(p->nostop, 5);
  EXPECT_TRUE(p->plan_flag);
  // A building keeps its state; a vehicle drops its tree.
  TQMBuilding* b = Building(kFactory, 1, 10, 10);
  b->state = 7;
  ReplaceTasks(b, true);
  EXPECT_EQ(b->state, 7);
  TQMVehicle* v = Vehicle(3, kCannon, 1, 14, 10);
  v->tree = true;
  ReplaceTasks(v, true);
  EXPECT_FALSE(v->tree);
}

TEST_F(TaskList, AppendAndPush) {
  TQMHuman* p = Person(1, 1, 5, 5);
  p->state = 0;
  p->nostop = 3;
  AppendTask(p, true)->code = 'M';
  EXPECT_EQ(p->state, 1);  // a list that was empty starts a plan
  EXPECT_EQ(p->nostop, 3);
  p->state = 4;
  AppendTask(p, false)->code = 'A';
  EXPECT_EQ(p->state, 4);
  EXPECT_EQ(p->nostop, 0);
  PushTask(p, true)->code = 'c';
  EXPECT_EQ(Codes(p), "cMA");
  EXPECT_EQ(p->state, 4);
  EXPECT_TRUE(p->plan_flag);
  TQMVehicle* v = Vehicle(3, kCannon, 1, 10, 10);
  v->tree = true;
  AppendTask(v, true);
  EXPECT_TRUE(v->tree);
  PushTask(v, true);
  EXPECT_FALSE(v->tree);
}

TEST_F(TaskList, FinishingTheHeadTask) {
  TQMVehicle* v = Vehicle(3, kCannon, 1, 5, 5);
  const struct {
    std::string before;
    bool force;
    std::string after;
  } cases[] = {
      {"", false, ""},          {"MA", false, "A"},         {"M*A", false, "AM*"},   {"M*A", true, "A"},
      {"M*", false, "M*"},      {"~*M", false, "M"},        {"^*M*", false, "M*"},  {"_*", false, ""},
      {"x*A*", false, "A*"},    {"A*B*C*", false, "B*C*A*"},
  };
  for (const auto& c : cases) {
    Build(v, c.before);
    v->nervousness = 99;
    v->path_a = v->path_b = 7;
    v->tree = true;
    FinishHeadTask(v, c.force);
    EXPECT_EQ(Codes(v), c.after) << c.before;
    const bool touched = !c.before.empty();
    EXPECT_EQ(v->nervousness, touched ? Definitions.def_micrologic.nervousness_base : 99) << c.before;
    EXPECT_EQ(v->path_a, touched ? -1 : 7) << c.before;
    EXPECT_EQ(v->path_b, touched ? -1 : 7) << c.before;
    EXPECT_EQ(v->tree, !touched) << c.before;
  }
}

TEST_F(TaskList, RemovingAndFindingTasks) {
  TQMHuman* p = Person(1, 1, 5, 5);
  TQMHuman* a = Person(1, 2, 7, 7);
  TQMHuman* b = Person(1, 2, 9, 9);
  Task(p, 'A', a);
  Task(p, 'M', a);
  Task(p, 'A', b);
  Task(p, 'A', a);
  EXPECT_TRUE(HasTask(p, b, 'A'));
  EXPECT_FALSE(HasTask(p, b, 'M'));
  RemoveTaskFor(p, a, 'A');  // the first one only
  EXPECT_EQ(Codes(p), "MAA");
  EXPECT_EQ(p->tasks->next->next->target.get(), a);
  RemoveTaskFor(p, b, 'M');  // none: nothing changes
  EXPECT_EQ(Codes(p), "MAA");
  RemoveTask(p, p->tasks->next);
  EXPECT_EQ(Codes(p), "MA");
  // A node of another list is neither unlinked nor freed.
  TQMTask* foreign = Task(a, 'S');
  RemoveTask(p, foreign);
  EXPECT_EQ(Codes(p), "MA");
  EXPECT_EQ(Codes(a), "S");
  ClearTasks(p);
  EXPECT_EQ(p->tasks, nullptr);
  ClearTasks(nullptr);
}

TEST_F(TaskList, CopyingAndMovingLists) {
  TQMHuman* from = Person(1, 1, 5, 5);
  TQMHuman* to = Person(1, 1, 7, 7);
  TQMHuman* target = Person(1, 2, 9, 9);
  Build(from, "M*A*");
  from->tasks->x = 3;
  from->tasks->y = 4;
  from->tasks->next->target = target;
  from->tasks->next->param1 = 11;
  from->tasks->next->param2 = 12;
  Build(to, "S");
  CopyTaskList(from, to, false);
  EXPECT_EQ(Codes(to), "SMA");  // copies carry no patrol flag
  EXPECT_EQ(Codes(from), "M*A*");
  EXPECT_EQ(to->tasks->next->x, 3);
  EXPECT_EQ(to->tasks->next->y, 4);
  const TQMTask* copy = to->tasks->next->next;
  EXPECT_EQ(copy->target.get(), target);
  EXPECT_EQ(copy->param1, 11);
  EXPECT_EQ(copy->param2, 12);
  EXPECT_NE(copy, from->tasks->next);  // a new node
  CopyTaskList(from, to, true);
  EXPECT_EQ(Codes(to), "MA");
  CopyTaskList(from, from, false);  // onto itself: each node once
  EXPECT_EQ(Codes(from), "M*A*MA");
  CopyTaskList(nullptr, to, true);
  EXPECT_EQ(Codes(to), "MA");
  // Moving empties the source; every node moves once whatever its flag.
  Build(from, "M*A*S*");
  MoveTasksTo(from, to);
  EXPECT_EQ(Codes(from), "");
  EXPECT_EQ(Codes(to), "MAMAS");
  MoveTasksTo(from, to);
  EXPECT_EQ(Codes(to), "MAMAS");
}

TEST_F(TaskList, PatrolFlags) {
  TQMHuman* p = Person(1, 1, 5, 5);
  Build(p, "MAS");
  SetPatrolFlags(p);
  EXPECT_EQ(Codes(p), "M*A*S*");
  ClearPatrolFlags(p);
  EXPECT_EQ(Codes(p), "MAS");
  PutInside(p, Building(kDepot, 1, 9, 9));
  SetPatrolFlags(p);  // a person inside a building keeps its list as it is
  EXPECT_EQ(Codes(p), "MAS");
}

TEST_F(TaskList, WaypointLoops) {
  TQMHuman* p = Person(1, 1, 5, 5);
  TQMHuman* t = Person(1, 1, 12, 12);
  // Each list is given as code and place; the last node is the waypoint just
  // appended, whose place and code the call gets.
  struct Waypoint {
    char code;
    int32_t x, y;
    bool patrol = false;
  };
  const struct {
    std::vector<Waypoint> list;
    bool closed;
    std::string after;
  } cases[] = {
      // Back to the place before the last one: the whole list loops.
      {{{'M', 1, 1}, {'M', 2, 2}, {'M', 2, 2}}, true, "a*a*a*"},
      // Back to the first place: the loop starts there.
      {{{'S', 3, 3}, {'M', 1, 1}, {'M', 2, 2}, {'a', 1, 1}}, true, "Sa*a*a*"},
      // A new place: no loop.
      {{{'M', 1, 1}, {'M', 2, 2}, {'M', 3, 3}}, false, "MMM"},
      // A new place appended to a loop opens it again.
      {{{'a', 1, 1, true}, {'a', 2, 2, true}, {'M', 3, 3}}, false, "aaM"},
      // A single node is no loop.
      {{{'M', 1, 1}}, false, "M"},
      // Another code of the same place is no waypoint of the loop.
      {{{'A', 1, 1}, {'M', 2, 2}, {'M', 1, 1}}, false, "AMM"},
  };
  for (const auto& c : cases) {
    ClearTasks(p);
    for (const Waypoint& w : c.list) {
      TQMTask* n = Task(p, w.code, nullptr, w.x, w.y);
      n->patrol = w.patrol;
    }
    const Waypoint& last = c.list.back();
    EXPECT_EQ(CloseWaypointLoop(p, 0, last.x, last.y, true, last.code), c.closed) << c.after;
    EXPECT_EQ(Codes(p), c.after);
  }
  // A waypoint on an object matches by its number.
  ClearTasks(p);
  Task(p, 'M', t);
  Task(p, 'M', nullptr, 2, 2);
  Task(p, 'M', t);
  EXPECT_TRUE(CloseWaypointLoop(p, t->cislo, 0, 0, true, 'M'));
  EXPECT_EQ(Codes(p), "a*a*a*");
  // Any other order opens a loop.
  Task(p, 'A', t);
  EXPECT_FALSE(CloseWaypointLoop(p, t->cislo, 0, 0, true, 'A'));
  EXPECT_EQ(Codes(p), "aaaA");
}

TEST_F(TaskList, AStandTaskLastsItsTicks) {
  TQMHuman* p = Person(1, 1, 5, 5);
  TQMTask* stand = Task(p, '4');
  stand->param1 = 50;
  session::SessionValues.current_tick = 2000;
  EXPECT_TRUE(HeadTaskAllowed(p));
  EXPECT_EQ(stand->param2, 2000);
  session::SessionValues.current_tick = 2049;
  EXPECT_TRUE(HeadTaskAllowed(p));
  session::SessionValues.current_tick = 2050;
  EXPECT_FALSE(HeadTaskAllowed(p));
  // Without a length it stands until another task follows.
  stand->param1 = 0;
  EXPECT_TRUE(HeadTaskAllowed(p));
  Task(p, 'M');
  EXPECT_FALSE(HeadTaskAllowed(p));
}

TEST_F(TaskList, WhoMayPerformWhichTask) {
  SetMutual(1, 2, 2);
  TQMHuman* soldier = Person(1, 1, 1, 1);
  TQMHuman* sapper = Person(7, 1, 2, 1, 2);
  TQMHuman* engineer = Person(2, 1, 3, 1);
  TQMHuman* mechanic = Person(3, 1, 4, 1);
  TQMHuman* scientist = Person(4, 1, 5, 1, 3);
  TQMHuman* rider = Person(11, 1, 6, 1);
  TQMHuman* seer = Person(9, 1, 7, 1);
  TQMVehicle* tank = Vehicle(1, kCannon, 1, 2, 5);
  TQMVehicle* hauler = Vehicle(2, kCargoBay, 1, 6, 5);
  hauler->cargo[1] = 10;
  recount_cargo(hauler);
  TQMBuilding* depot = Building(kDepot, 1, 10, 10);
  TQMBuilding* factory = Building(kFactory, 1, 14, 10);
  TQMBuilding* turret = Building(kTurret, 1, 14, 14);
  TQMHuman* inside = Person(3, 1, 8, 1);
  PutInside(inside, factory);
  TQMHuman* enemy = Person(1, 2, 9, 1);
  const struct {
    PQMUnit o;
    char code;
    PQMUnit target;
    bool allowed;
  } cases[] = {
      {inside, '!', nullptr, true},     {soldier, '!', nullptr, false},  {seer, '%', nullptr, true},
      {soldier, '&', nullptr, false},   {sapper, '*', nullptr, true},    {soldier, '*', nullptr, false},
      {turret, '2', nullptr, true},     {depot, '3', nullptr, false},    {depot, '9', nullptr, true},
      {soldier, 'i', nullptr, false},   {soldier, '<', depot, true},    {engineer, '<', depot, true},
      {depot, '<', depot, true},        {factory, '<', depot, false},    {engineer, '<', factory, false},
      {tank, 'A', nullptr, true},       {hauler, 'A', nullptr, false},   {soldier, 'A', nullptr, true},
      {turret, 'A', nullptr, true},     {engineer, 'B', nullptr, true},  {soldier, 'B', nullptr, false},
      {engineer, 'C', nullptr, true},   {hauler, 'N', nullptr, true},    {tank, 'C', nullptr, false},
      {hauler, 'D', nullptr, true},     {tank, 'd', nullptr, false},     {scientist, 'L', nullptr, true},
      {scientist, 'G', nullptr, false}, {soldier, 'M', nullptr, true},   {inside, 'M', factory, false},
      {inside, 'M', depot, true},       {depot, 'M', nullptr, false},    {depot, 'O', nullptr, true},
      {tank, 'Q', nullptr, true},       {soldier, 'Q', nullptr, false},  {rider, 'T', nullptr, true},
      {soldier, 'T', nullptr, false},   {engineer, 'Y', nullptr, true},  {rider, 'z', nullptr, true},
      {inside, '[', nullptr, false},    {soldier, '[', nullptr, false},  {depot, ']', factory, true},
      {depot, ']', soldier, false},     {soldier, 'c', nullptr, true},   {engineer, 'w', nullptr, false},
      {engineer, 'h', depot, true},     {scientist, 'k', enemy, false},  {scientist, 'l', nullptr, true},
      {hauler, 'm', nullptr, true},     {soldier, 'n', nullptr, false},  {engineer, 'o', depot, true},
      {mechanic, 'r', nullptr, true},   {engineer, 'r', nullptr, false}, {tank, '|', nullptr, false},
      {soldier, static_cast<char>(130), tank, true},                     {soldier, static_cast<char>(130), depot, false},
      {tank, static_cast<char>(131), nullptr, false},                    {soldier, 'S', nullptr, true},
      {depot, 'S', nullptr, false},     {tank, '{', nullptr, false},
  };
  for (const auto& c : cases) {
    ClearTasks(c.o);
    Task(c.o, c.code, c.target);
    EXPECT_EQ(HeadTaskAllowed(c.o), c.allowed) << "object " << c.o->cislo << " task " << c.code;
    ClearTasks(c.o);
  }
  EXPECT_TRUE(HeadTaskAllowed(soldier));  // an empty list
  // Research ordered to a person in a factory: only while the factory works.
  Task(factory, 'j');
  Task(inside, '[');
  EXPECT_TRUE(HeadTaskAllowed(inside));
  inside->class_ = 4;
  EXPECT_FALSE(HeadTaskAllowed(inside));
  // A search task goes on only as the last task or before a patrol task.
  Build(tank, "~M");
  EXPECT_FALSE(HeadTaskAllowed(tank));
  Build(tank, "~M*");
  EXPECT_TRUE(HeadTaskAllowed(tank));
  // '{' ends a planned path.
  Build(tank, "{");
  tank->plan = 5;
  EXPECT_TRUE(HeadTaskAllowed(tank));
}

TEST_F(TaskList, CollectingCrates) {
  TQMHuman* porter = Person(2, 1, 5, 5);
  PQMUnit crate = Crate(1, 6, 5);
  TQMTask* collect = Task(porter, 's', nullptr, 6, 5);
  collect->param1 = 1;
  // An unseen hex: go on without looking.
  EXPECT_TRUE(HeadTaskAllowed(porter));
  EXPECT_EQ(collect->param2, 0);
  map::MutableSightCounter(6, 5, 1) = 1;
  // A crate lies there: go on, and note the place as reached.
  EXPECT_TRUE(HeadTaskAllowed(porter));
  EXPECT_EQ(collect->param1, 1);
  EXPECT_EQ(collect->param2, 1);
  // The crate is gone: the type is forgotten; as the last task it goes on.
  map::Hex(6, 5).occupant = nullptr;
  crate->placed = 0;
  EXPECT_TRUE(HeadTaskAllowed(porter));
  EXPECT_EQ(collect->param1, 0);
  // With more to do after it and the place reached, it ends unless cargo waits.
  Task(porter, 'v');
  EXPECT_FALSE(HeadTaskAllowed(porter));
  porter->cargo_kind = 1;
  EXPECT_TRUE(HeadTaskAllowed(porter));
  // Far away the place is not reached yet.
  porter->cargo_kind = 0;
  collect->param2 = 0;
  collect->x = 15;
  map::MutableSightCounter(15, 5, 1) = 1;
  EXPECT_TRUE(HeadTaskAllowed(porter));
  EXPECT_EQ(collect->param2, 0);
}

TEST_F(TaskList, ADodgeTaskServesARequestWhileItsOwnerWantsToMove) {
  TQMHuman* owner = Person(1, 1, 5, 5);
  TQMHuman* server = Person(1, 1, 6, 5);
  Task(server, '>');
  EXPECT_FALSE(HeadTaskAllowed(server));  // serves no request
  TDodgeRequest* req = NewDodgeRequest(owner);
  req->servers = 1;
  server->plnena_zadost = req;
  Task(owner, 'M');
  EXPECT_TRUE(HeadTaskAllowed(server));
  ClearTasks(owner);
  owner->activity = 24;
  EXPECT_TRUE(HeadTaskAllowed(server));
  owner->activity = 0;
  EXPECT_FALSE(HeadTaskAllowed(server));  // the owner has stopped: the request is dropped
  EXPECT_EQ(server->plnena_zadost, nullptr);
  EXPECT_EQ(owner->request, nullptr);
}

TEST_F(TaskList, TaskCodeNames) {
  const struct {
    char code;
    const char* name;
  } cases[] = {{'M', "ukoljed"},          {'u', "ukolvylez "},          {'L', "ukolPlaceTeleportExi"},
               {'~', "ukolhledejcile"},   {'|', "ukolutoknamisto"},     {'!', "ukolrekvalifikuj"},
               {'7', "unknown"},          {'[', "unknown"},             {static_cast<char>(130), "unknown"},
               {' ', "unknown"},          {'?', "ukolblbost"}};
  for (const auto& c : cases) EXPECT_EQ(TaskCodeName(c.code), c.name) << c.code;
}

}  // namespace
