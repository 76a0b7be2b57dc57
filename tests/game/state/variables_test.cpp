// Shared variables: who is notified, in which order, and how pieces of the save string read.
#include <gtest/gtest.h>

#include <sstream>

#include "game/state/listeners.h"
#include "game/state/variables.h"
#include "platform/engine.h"

using namespace engine;

namespace {

// Checks the variables that game code shares and the listeners that follow them. Make registers a
// variable under its name, and Listen attaches a listener that writes "tag=value" into a log, so
// one vector shows who was called, in which order and with what. The later tests cover the text
// pieces of the save string and events that carry no variable.
class Variables : public testing::Test {
 protected:
  template <class V>
  V* Make(const std::string& name) {
    auto v = std::make_unique<V>();
    v->variableName = name;
    return Resources::Add(name, std::move(v));
  }
  template <class L, class V>
  L* Listen(V* variable, std::vector<std::string>& log, const std::string& tag) {
    GameObject* go = GameObject::Create(tag);
    // A listener registers with its variable on becoming enabled, so the object is held inactive
    // until variableToListen is set.
    go->SetActive(false);
    auto* l = go->AddComponent<L>();
    l->variableToListen = variable;
    // The log is held by reference, so it must outlive the last notification; the tag is copied
    // because the parameter may be gone by then.
    l->events.AddListener([&log, tag](auto value) {
      std::ostringstream s;
      // A stream prints a boolean as 1 or 0, hence the expected entries "b=1" and "b=0".
      s << tag << "=" << value;
      log.push_back(s.str());
    });
    go->SetActive(true);
    return l;
  }
  World world;
};

TEST_F(Variables, AfterLoadCopiesInitialValueWithoutNotifying) {
  auto v = std::make_unique<Variable_Int>();
  v->InitValue = 12;
  // Add overwrites this value with InitValue, so 99 must not survive.
  v->runtimeValue = 99;
  Variable_Int* level = Resources::Add("Level", std::move(v));
  EXPECT_EQ(level->runtimeValue, 12);
}

TEST_F(Variables, NotificationRunsFromTheLastListenerToTheFirst) {
  auto* money = Make<Variable_Int>("Money");
  std::vector<std::string> log;
  Listen<Listener_Int>(money, log, "A");
  Listen<Listener_Int>(money, log, "B");
  Listen<Listener_Int>(money, log, "C");
  money->AddValue(5);
  // The listener that registered last is called first.
  EXPECT_EQ(log, (std::vector<std::string>{"C=5", "B=5", "A=5"}));
}

TEST_F(Variables, DirectWritesNotifyNobodyUntilRaiseOnClick) {
  auto* money = Make<Variable_Int>("Money");
  std::vector<std::string> log;
  Listen<Listener_Int>(money, log, "A");
  money->runtimeValue = 40;
  EXPECT_TRUE(log.empty());
  // This sends the current value out, so a direct write can be announced afterwards.
  money->RaiseOnClick();
  EXPECT_EQ(log, (std::vector<std::string>{"A=40"}));
}

TEST_F(Variables, ListenerIsRegisteredExactlyWhileEnabled) {
  auto* money = Make<Variable_Int>("Money");
  std::vector<std::string> log;
  auto* l = Listen<Listener_Int>(money, log, "A");
  l->SetEnabled(false);
  // The listener is disabled at this point and must miss the 1.
  money->SetValue(1);
  l->SetEnabled(true);
  l->gameObject()->SetActive(false);
  l->gameObject()->SetActive(true);
  money->SetValue(2);
  EXPECT_EQ(log, (std::vector<std::string>{"A=2"}));
  // Coming back twice, once by the component and once by its object, must leave a single
  // registration; a duplicate would also log "A=2" twice.
  EXPECT_EQ(money->listOfListener.size(), 1u);
}

TEST_F(Variables, WhenEachKindNotifies) {
  auto* flag = Make<Variable_Bool>("Flag");
  auto* count = Make<Variable_Int>("Count");
  auto* ratio = Make<Variable_Float>("Ratio");
  auto* text = Make<Variable_String>("Text");
  std::vector<std::string> log;
  Listen<Listener_Bool>(flag, log, "b");
  Listen<Listener_Int>(count, log, "i");
  Listen<Listener_Float>(ratio, log, "f");
  Listen<Listener_String>(text, log, "s");

  flag->SetRuntimeValue(false);  // unchanged: nobody
  flag->ResetValue();            // already at InitValue: nobody
  EXPECT_TRUE(log.empty());
  // Two flips from false give 1 and then 0, and each is a real change.
  flag->InverseBool();
  flag->InverseBool();
  // Unlike the boolean, these three notify on a reset even though they already hold their initial
  // value.
  count->ResetValue();
  ratio->ResetValue();
  text->ResetValue();
  count->SetRuntimeValue(0);  // the same value still notifies
  // For a string AddValue appends, so the second call reports "abc" and not "c".
  text->AddValue("ab");
  text->AddValue("c");
  EXPECT_EQ(log, (std::vector<std::string>{"b=1", "b=0", "i=0", "f=0", "s=", "i=0", "s=ab", "s=abc"}));
}

TEST_F(Variables, BoolListenerLogsTheValue) {
  auto* flag = Make<Variable_Bool>("Flag");
  std::vector<std::string> log;
  Listen<Listener_Bool>(flag, log, "b");
  LogCapture capture;
  flag->State(true);
  EXPECT_TRUE(capture.Contains("RAISED RAISED with value : True"));
}

TEST_F(Variables, SavePieces) {
  auto* level = Make<Variable_Int>("Level");
  auto* male = Make<Variable_Bool>("Male");
  auto* name = Make<Variable_String>("Name");
  auto* ratio = Make<Variable_Float>("Ratio");
  level->runtimeValue = -12;
  male->runtimeValue = true;
  // A colon inside a value is written without any escape.
  name->runtimeValue = "a:b";
  EXPECT_EQ(level->WriteSaveString(), "Level:-12");
  EXPECT_EQ(male->WriteSaveString(), "Male:t");
  EXPECT_EQ(name->WriteSaveString(), "Name:a:b");
  // A float has no text form in the save string; its piece is empty.
  EXPECT_EQ(ratio->WriteSaveString(), "");
}

// An expected value of 100 means that the piece left the variable untouched.
struct IntCase {
  const char* piece;
  int32_t expected;
  bool logsError;
};

TEST_F(Variables, IntPieceParsing) {
  // Spaces around the number and a plus sign are accepted. 2147483648 is one above the int32
  // maximum and counts as an error, while -2147483648 just fits. A piece for another name, a
  // difference in case included, is ignored without an error, and "1:2" is read only up to the
  // second colon.
  const IntCase cases[] = {
      {"Level:7", 7, false},          {"Level: -3 ", -3, false},         {"Level:+4", 4, false},
      {"Level:abc", 100, true},       {"Level:", 100, true},             {"Level", 100, true},
      {"Level:2147483648", 100, true}, {"Level:-2147483648", INT32_MIN, false}, {"Money:5", 100, false},
      {"level:5", 100, false},        {"Level:1:2", 1, false},
  };
  auto* level = Make<Variable_Int>("Level");
  for (const IntCase& c : cases) {
    level->runtimeValue = 100;
    // A new capture for each piece keeps an earlier error from counting for a later one.
    LogCapture capture;
    level->ReadSaveString(c.piece);
    EXPECT_EQ(level->runtimeValue, c.expected) << c.piece;
    EXPECT_EQ(capture.Contains("Error trying to parse var Level"), c.logsError) << c.piece;
  }
}

TEST_F(Variables, BoolAndStringPieceParsing) {
  auto* haptic = Make<Variable_Bool>("Haptic");
  std::vector<std::string> log;
  Listen<Listener_Bool>(haptic, log, "b");
  // Starting from true makes the change to false visible in the next step.
  haptic->runtimeValue = true;
  haptic->ReadSaveString("Haptic:true");  // only "t" is true
  EXPECT_FALSE(haptic->runtimeValue);
  haptic->ReadSaveString("Haptic:t");
  EXPECT_TRUE(haptic->runtimeValue);
  haptic->ReadSaveString("Haptic");  // no value: unchanged
  EXPECT_TRUE(haptic->runtimeValue);
  EXPECT_TRUE(log.empty());  // reading a boolean notifies nobody

  auto* name = Make<Variable_String>("Name");
  Listen<Listener_String>(name, log, "s");
  name->ReadSaveString("Name:a:b");
  // Only the part between the first and the second colon is read, so "b" is dropped.
  EXPECT_EQ(name->runtimeValue, "a");
  LogCapture capture;
  // A string piece without a value logs an error, keeps the old text and notifies nobody, which
  // leaves "s=a" as the only entry.
  name->ReadSaveString("Name");
  EXPECT_EQ(name->runtimeValue, "a");
  EXPECT_TRUE(capture.Contains("Error trying to parse var Name"));
  EXPECT_EQ(log, (std::vector<std::string>{"s=a"}));
}

TEST_F(Variables, EventAssetCallsListenersBackwards) {
  auto* signal = Resources::Add("Signal", std::make_unique<Variable_Event>());
  std::vector<std::string> log;
  for (const char* tag : {"A", "B"}) {
    GameObject* go = GameObject::Create(tag);
    go->SetActive(false);
    auto* l = go->AddComponent<Listener_Event>();
    l->eventToListen = signal;
    // The tag points to a string literal, so copying the pointer is enough.
    l->eventToCall.AddListener([&log, tag] { log.push_back(tag); });
    go->SetActive(true);
  }
  signal->Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
}

TEST_F(Variables, BoundEventSkipsDestroyedTargets) {
  GameEvent_Int event;
  GameObject* target = GameObject::Create("T");
  std::vector<int> seen;
  // This callback is bound to the target object and is skipped once that is destroyed; the next
  // one has no target and keeps running. Invoke(1) gives 1 and 10, Invoke(2) only 20.
  event.AddListener(target, [&](int v) { seen.push_back(v); });
  event.AddListener([&](int v) { seen.push_back(v * 10); });
  event.Invoke(1);
  Destroy(target);
  world.Step();
  event.Invoke(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
}

}  // namespace
