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

}  // namespace
