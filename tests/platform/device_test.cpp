// Reachability: configured by the services file, overridden per world.
#include "platform/device.h"

#include "service_fixture.h"

using namespace engine;

namespace {

using DeviceTest = ServiceTest;

TEST_F(DeviceTest, ReachabilityComesFromTheServicesFileUnlessOverridden) {
  struct Case {
    const char* config;
    NetworkReachability expected;
  };
  const Case cases[] = {
      {"{}", NetworkReachability::ReachableViaLocalAreaNetwork},
      {R"({"network":{"reachability":"NotReachable"}})", NetworkReachability::NotReachable},
      {R"({"network":{"reachability":"cellular"}})", NetworkReachability::ReachableViaCarrierDataNetwork},
      {R"({"network":{"reachability":"moon"}})", NetworkReachability::ReachableViaLocalAreaNetwork},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    Configure(c.config);
    EXPECT_EQ(Device::InternetReachability(), c.expected);
  }
  Device::SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(Device::InternetReachability(), NetworkReachability::NotReachable);
  NewWorld();
  EXPECT_EQ(Device::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST(DeviceNames, ReachabilityNamesReadBack) {
  for (auto r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                 NetworkReachability::ReachableViaLocalAreaNetwork}) {
    NetworkReachability back = NetworkReachability::NotReachable;
    ASSERT_TRUE(Device::ParseReachability(Device::ReachabilityName(r), back));
    EXPECT_EQ(back, r);
  }
}


// A front end that can open addresses (the browser's new tab) gets the accepted ones only.
std::vector<std::string> g_opened;
TEST_F(DeviceTest, OpenURLHandsOnlyWebAddressesToTheFrontEnd) {
  g_opened.clear();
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
