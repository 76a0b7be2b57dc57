// Web GET: answers arrive on the main thread in the next frame, never inside the call; addresses
// other than http(s) never leave the process; answers for a world that ended are dropped.
#include "platform/http.h"

#include <thread>

#include <gtest/gtest.h>

#include "platform/world.h"

using namespace engine;

namespace {

class WebTest : public ::testing::Test {
 protected:
  ~WebTest() override { Web::SetResponder({}); }
};

TEST_F(WebTest, AnswersAreDeliveredOnTheMainThreadInTheNextFrame) {
  World world;
  std::vector<std::string> asked;
  std::mutex askedLock;
  Web::SetResponder([&](const std::string& url) {
    std::lock_guard lock(askedLock);
    asked.push_back(url);
    WebResponse r;
    r.status = 200;
    r.body = "body of " + url;
    return r;
  });
  const auto mainThread = std::this_thread::get_id();
  std::thread::id deliveredOn;
  std::string seen;
  auto request = Web::Get("https://a.example/x", [&](const WebResponse& r) {
    deliveredOn = std::this_thread::get_id();
    seen = r.body;
  });
  EXPECT_FALSE(request->isDone());
  EXPECT_TRUE(seen.empty());
  world.Step();
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->response().status, 200);
  EXPECT_EQ(seen, "body of https://a.example/x");
  EXPECT_EQ(deliveredOn, mainThread);
}

TEST_F(WebTest, OnlyWebAddressesAreAsked) {
  World world;
  int asked = 0;
  Web::SetResponder([&](const std::string&) {
    ++asked;
    return WebResponse{};
  });
  auto request = Web::Get("file:///etc/hosts");
  world.Step();
  ASSERT_TRUE(request->isDone());
  EXPECT_TRUE(request->response().networkError);
  EXPECT_EQ(asked, 0);
}

TEST_F(WebTest, AnswersForAnEndedWorldAreDropped) {
  bool called = false;
  Web::SetResponder([](const std::string&) { return WebResponse{}; });
  std::shared_ptr<WebRequest> request;
  {
    World first;
    request = Web::Get("https://a.example/", [&](const WebResponse&) { called = true; });
  }
  World second;
  second.Steps(2);
  EXPECT_FALSE(called);
  EXPECT_FALSE(request->isDone());
}

TEST_F(WebTest, TheRealClientReportsAnUnreachableHostAsANetworkError) {
  // A port on this machine that nothing listens on: refused at once, no traffic leaves it.
  World world;
  auto request = Web::Get("http://127.0.0.1:9/");
  world.Step();
  ASSERT_TRUE(request->isDone());
  EXPECT_TRUE(request->response().networkError);
  EXPECT_FALSE(request->response().error.empty());
}

}  // namespace
