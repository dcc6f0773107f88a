#include "KoviKit/native/NativeServiceOrigin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kovi {
namespace {

TEST(ServiceOriginTest, AcceptsHttpsAndLoopbackHttpOnly) {
  const std::string https = "must use https://";
  const std::string notUrl = "is not a URL";
  const struct {
    std::string text;
    std::optional<std::string> origin;  // the normalised origin, or none when refused
    std::string reasonPart;             // a piece of the refusal's reason
  } cases[] = {
      {"https://kovi.example/", "https://kovi.example", ""},
      {"HTTPS://Kovi.Example:8443", "https://kovi.example:8443", ""},
      {"http://127.201.3.4", "http://127.201.3.4", ""}, {"http://localhost:3000/", "http://localhost:3000", ""},
      {"http://[::1]:9000", "http://[::1]:9000", ""}, {"http://kovi.example", std::nullopt, https},
      {"http://128.0.0.1", std::nullopt, https}, {"http://localhost.kovi.example", std::nullopt, https},
      {"http://[::2]", std::nullopt, https}, {"ftp://kovi.example", std::nullopt, https},
      {"kovi.example", std::nullopt, notUrl}, {"https://", std::nullopt, notUrl},
      {"https://kovi.example/api/native", std::nullopt, "without a path"},
      {"https://kovi.example/#top", std::nullopt, "without a query or fragment"},
      {"https://user:secret@kovi.example", std::nullopt, "user name or password"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto origin = NativeServiceOrigin::parse(c.text);
    if (c.origin) {
      ASSERT_TRUE(origin.has_value()) << origin.error();
      EXPECT_EQ(origin->url(), *c.origin);
    } else {
      ASSERT_FALSE(origin.has_value()) << "accepted as " << origin->url();
      EXPECT_NE(origin.error().find(c.reasonPart), std::string::npos) << origin.error();
      EXPECT_NE(origin.error().find(c.text), std::string::npos) << "the reason should quote the value";
    }
  }
}

}  // namespace
}  // namespace kovi
