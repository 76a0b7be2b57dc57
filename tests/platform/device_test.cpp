// The device: reachability and where it comes from, opening web addresses, the application id.
#include "platform/device.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/services/services.h"
#include "platform/world.h"

using namespace engine;

namespace {

// Tests what Device reports and what it passes on. Settings come from a services configuration
// given as JSON, accepted web addresses are read back from the outbox, and warnings from a log
// capture. Configuration and outbox are shared by the whole process, so the fixture clears both
// before each test and resets the configuration afterwards. For reachability an override goes
// first, then the configuration, then a default that depends on whether the world is
// deterministic.
class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() {
    Services::Reset();
    Outbox::Clear();
  }
  ~DeviceTest() override { Services::Reset(); }
  void Configure(const char* json) { Services::Set(nlohmann::json::parse(json)); }
};

TEST_F(DeviceTest, ReachabilityComesFromTheOverrideThenTheServicesFile) {
  World world;
  struct Case {
    const char* config;
    NetworkReachability expected;
  };
  // An unknown word such as moon gives the same answer as no setting at all, and cellular is
  // accepted as another name for the carrier network.
  const Case cases[] = {
      {"{}", NetworkReachability::ReachableViaLocalAreaNetwork},  // deterministic: never the machine's
      {R"({"network":{"reachability":"NotReachable"}})", NetworkReachability::NotReachable},
      {R"({"network":{"reachability":"cellular"}})", NetworkReachability::ReachableViaCarrierDataNetwork},
      {R"({"network":{"reachability":"moon"}})", NetworkReachability::ReachableViaLocalAreaNetwork},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    Configure(c.config);
    EXPECT_EQ(Device::InternetReachability(), c.expected);
  }
  // The last configuration still yields the local network, so this answer can come only from the
  // override.
  Device::SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(Device::InternetReachability(), NetworkReachability::NotReachable);
}

TEST_F(DeviceTest, TheOverrideEndsWithItsWorld) {
  {
    World world;
    // Lasts until the end of this block, where the world is destroyed; the next world must see the
    // default again.
    Device::SetInternetReachability(NetworkReachability::NotReachable);
  }
  World world;
  EXPECT_EQ(Device::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(DeviceTest, RealTimeRunsAskTheMachineUnlessConfigured) {
  WorldOptions options;
  options.deterministic = false;
  World world(std::move(options));
  // The result differs from machine to machine, so the expected value is worked out here with the
  // same question instead of being fixed.
  const NetworkReachability machine = detail::MachineHasNetworkInterface()
                                          ? NetworkReachability::ReachableViaLocalAreaNetwork
                                          : NetworkReachability::NotReachable;
  EXPECT_EQ(Device::InternetReachability(), machine);
  // A configured value goes before the machine's own state; none reads as not reachable.
  Configure(R"({"network":{"reachability":"none"}})");
  EXPECT_EQ(Device::InternetReachability(), NetworkReachability::NotReachable);
}

TEST_F(DeviceTest, OpenURLRecordsWebAddressesAndRefusesAnythingElse) {
  World world;
  LogCapture log;
  struct Case {
    std::string url;
    bool opened;
  };
  // Besides other schemes, these are refused: a scheme with no host, an address with a space or a
  // line break, the empty string, and an upper-case scheme, as the match is case-sensitive.
  const Case cases[] = {
      {"https://docs.velto.example/privacy-policy", true},
      {"http://partner.example/policy?lang=en", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https://x.example/a b", false},
      {"https://x.example/$(reboot)\n", false},
      {"HTTPS://x.example", false},
      {"", false},
  };
  int recorded = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(Device::OpenURL(c.url), c.opened);
    // Adds 1 for an accepted address and 0 for a refused one, so the count below also proves that
    // refusals leave no record.
    recorded += c.opened;
    const auto records = Outbox::Records("device");
    ASSERT_EQ(static_cast<int>(records.size()), recorded);
    if (c.opened) {
      EXPECT_EQ(records.back()["call"], "OpenURL");
      EXPECT_EQ(records.back()["url"], c.url);
      EXPECT_TRUE(log.Contains("OpenURL : " + c.url));
    }
  }
  for (const auto& line : log.Lines()) {
    if (line.severity == LogSeverity::Warning) {
      // A warning about a refused address must not repeat it; passwd stands in the file case and
      // would show up here.
      EXPECT_EQ(line.text.find("passwd"), std::string::npos);
    }
  }
}

TEST_F(DeviceTest, ApplicationIdentifierIsConfigurable) {
  World world;
  EXPECT_EQ(Device::ApplicationIdentifier(), "com.velto.heist");
  Configure(R"({"device":{"applicationIdentifier":"com.studio.other"}})");
  EXPECT_EQ(Device::ApplicationIdentifier(), "com.studio.other");
}

TEST(DeviceNames, ReachabilityNamesReadBack) {
  for (auto r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                 NetworkReachability::ReachableViaLocalAreaNetwork}) {
    // For NotReachable this start value already equals the answer, so there the check rests on
    // ParseReachability returning true.
    NetworkReachability back = NetworkReachability::NotReachable;
    ASSERT_TRUE(Device::ParseReachability(Device::ReachabilityName(r), back));
    EXPECT_EQ(back, r);
  }
}

// A front end that can open addresses (the browser's new tab) gets the accepted ones only.
std::vector<std::string> g_opened;
TEST_F(DeviceTest, OpenURLHandsOnlyWebAddressesToTheFrontEnd) {
  g_opened.clear();
  // Writes to a global, so the lambda needs no capture. No World exists in this test: OpenURL
  // works without one.
  Device::SetOpenURLBackend([](const std::string& url) { g_opened.push_back(url); });
  EXPECT_TRUE(Device::OpenURL("https://example.org/privacy"));
  EXPECT_FALSE(Device::OpenURL("javascript:alert(1)"));
  EXPECT_FALSE(Device::OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(Device::OpenURL("https://example.org/a b"));
  Device::SetOpenURLBackend(nullptr);
  EXPECT_TRUE(Device::OpenURL("http://example.org/"));  // recorded, handed to no one
  EXPECT_EQ(g_opened, std::vector<std::string>{"https://example.org/privacy"});
}

}  // namespace
