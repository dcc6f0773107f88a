#include "KoviKit/native/NativeServiceOrigin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kovi {
namespace {

struct OriginCase {
  std::string text;
  std::optional<std::string> origin;  // the normalised origin, or none when refused
  std::string reasonPart;             // a piece of the refusal's reason
};

void PrintTo(const OriginCase& example, std::ostream* out) { *out << '"' << example.text << '"'; }

class ServiceOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(ServiceOriginTest, AcceptsHttpsAndLoopbackHttpOnly) {
  const auto& example = GetParam();
  const auto origin = NativeServiceOrigin::parse(example.text);
  if (example.origin) {
    ASSERT_TRUE(origin.has_value()) << origin.error();
    EXPECT_EQ(origin->url(), *example.origin);
  } else {
    ASSERT_FALSE(origin.has_value()) << "accepted as " << origin->url();
    EXPECT_NE(origin.error().find(example.reasonPart), std::string::npos) << origin.error();
    EXPECT_NE(origin.error().find(example.text), std::string::npos) << "the reason should quote the value";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, ServiceOriginTest,
    ::testing::Values(OriginCase{"https://kovi.example", "https://kovi.example", ""},
                      OriginCase{"https://kovi.example/", "https://kovi.example", ""},
                      OriginCase{"HTTPS://Kovi.Example:8443", "https://kovi.example:8443", ""},
                      OriginCase{"http://127.0.0.1:8080", "http://127.0.0.1:8080", ""},
                      OriginCase{"http://127.201.3.4", "http://127.201.3.4", ""},
                      OriginCase{"http://localhost:3000/", "http://localhost:3000", ""},
                      OriginCase{"http://[::1]:9000", "http://[::1]:9000", ""}));

INSTANTIATE_TEST_SUITE_P(
    Refused, ServiceOriginTest,
    ::testing::Values(OriginCase{"http://kovi.example", std::nullopt, "must use https://"},
                      OriginCase{"http://128.0.0.1", std::nullopt, "must use https://"},
                      OriginCase{"http://localhost.kovi.example", std::nullopt, "must use https://"},
                      OriginCase{"http://[::2]", std::nullopt, "must use https://"},
                      OriginCase{"ftp://kovi.example", std::nullopt, "must use https://"},
                      OriginCase{"kovi.example", std::nullopt, "is not a URL"},
                      OriginCase{"https://", std::nullopt, "is not a URL"},
                      OriginCase{"https://kovi.example/api/native", std::nullopt, "without a path"},
                      OriginCase{"https://kovi.example/#top", std::nullopt, "without a query or fragment"},
                      OriginCase{"https://user:secret@kovi.example", std::nullopt, "user name or password"}));

}  // namespace
}  // namespace kovi
