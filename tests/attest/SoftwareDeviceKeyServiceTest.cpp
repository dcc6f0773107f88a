#include "KoviKit/attest/SoftwareDeviceKeyService.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "KoviKit/attest/P256Verification.h"
#include "KoviKit/foundation/Base64.h"
#include "KoviKit/foundation/FileIO.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestData.h"

namespace kovi {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

constexpr std::string_view kApp = "TEAM1234.app.kovi";

class SoftwareDeviceKeyServiceTest : public ::testing::Test {
 protected:
  std::string newKey() {
    auto keyId = keys.generateKey();
    EXPECT_TRUE(keyId.has_value()) << keyId.error().detail;
    return keyId.value_or("");
  }

  TemporaryDirectory directory;
  SoftwareDeviceKeyService keys{directory.path(), std::string(kApp)};
  const Sha256Digest clientDataHash = sha256("client data");
};

TEST_F(SoftwareDeviceKeyServiceTest, KeyIdIsTheHashOfThePublicKeyAndThePrivateKeyIsAPrivateFile) {
  const std::string keyId = newKey();
  const auto publicKey = keys.publicKey(keyId);
  ASSERT_TRUE(publicKey.has_value());
  EXPECT_EQ(lowercaseHex(sha256(*publicKey)), keyId);

  const fs::path pem = directory.path() / "Kovi/DeviceKeys/v1" / (keyId + ".pem");
  const auto text = readFileLimited(pem, 4096);
  ASSERT_TRUE(text.has_value());
  EXPECT_TRUE(text->starts_with("-----BEGIN PRIVATE KEY-----\n")) << "PKCS#8 PEM expected";
  for (const auto& file : fs::directory_iterator(pem.parent_path())) {
    SCOPED_TRACE(file.path().filename().string());
    EXPECT_EQ(file.status().permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_NE(newKey(), keyId) << "every key is new";
}

// Two services stand for two processes: each keeps its own reserved block.
TEST_F(SoftwareDeviceKeyServiceTest, CountersRiseAcrossServicesSharingAKeyAndNeverRepeat) {
  const std::string keyId = newKey();
  const auto publicKey = keys.publicKey(keyId).value();
  SoftwareDeviceKeyService other(directory.path(), std::string(kApp));
  constexpr auto kBlock = static_cast<std::uint32_t>(SoftwareDeviceKeyService::kCounterBlock);
  // Within a block a service counts by one; a service that finds another's
  // reservation on disk moves past it, so the key's counters rise overall.
  const struct {
    SoftwareDeviceKeyService* service; std::uint32_t counter;
  } steps[] = {{&keys, 1},  {&keys, 2},           {&other, kBlock + 1},     {&keys, 2 * kBlock + 1},
               {&other, 3 * kBlock + 1}, {&other, 3 * kBlock + 2}, {&keys, 4 * kBlock + 1}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.counter);
    const auto assertion = step.service->generateAssertion(keyId, clientDataHash);
    ASSERT_TRUE(assertion.has_value()) << assertion.error().detail;
    EXPECT_EQ(verifyAssertion(publicKey, kApp, clientDataHash, *assertion), step.counter);
  }
  // A restart starts past everything reserved.
  SoftwareDeviceKeyService restarted(directory.path(), std::string(kApp));
  const auto next = restarted.generateAssertion(keyId, clientDataHash);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(verifyAssertion(publicKey, kApp, clientDataHash, *next), 5 * kBlock + 1);
}

// Processes asserting at the same time hand out counters without the lock
// inside their blocks; the blocks they reserve must still never overlap.
TEST_F(SoftwareDeviceKeyServiceTest, ProcessesAssertingAtOnceNeverShareACounter) {
  const std::string keyId = newKey();
  const auto publicKey = keys.publicKey(keyId).value();
  constexpr int kProcesses = 3;
  // Enough that every process reserves several blocks while the others do.
  constexpr int kAssertionsEach = 2 * static_cast<int>(SoftwareDeviceKeyService::kCounterBlock);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::vector<pid_t> children;
  for (int process = 0; process < kProcesses; ++process) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SoftwareDeviceKeyService service(directory.path(), std::string(kApp));
      for (int count = 0; count < kAssertionsEach; ++count) {
        const auto assertion = service.generateAssertion(keyId, clientDataHash);
        if (!assertion) ::_exit(1);
        const auto counter = verifyAssertion(publicKey, kApp, clientDataHash, *assertion);
        if (!counter || ::write(fds[1], &*counter, sizeof *counter) != sizeof *counter) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  ::close(fds[1]);
  std::set<std::uint32_t> seen;
  std::size_t received = 0;
  std::uint32_t counter = 0;
  while (::read(fds[0], &counter, sizeof counter) == sizeof counter) {
    ++received;
    EXPECT_TRUE(seen.insert(counter).second) << "counter " << counter << " used twice";
  }
  ::close(fds[0]);
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(received, std::size_t{kProcesses} * kAssertionsEach);
}

TEST_F(SoftwareDeviceKeyServiceTest, AProcessKilledWhileAssertingNeverLetsItsCountersBeReused) {
  const std::string keyId = newKey();
  const auto publicKey = keys.publicKey(keyId).value();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    SoftwareDeviceKeyService service(directory.path(), std::string(kApp));
    for (;;) {
      const auto assertion = service.generateAssertion(keyId, clientDataHash);
      if (!assertion) ::_exit(1);
      const auto counter = verifyAssertion(publicKey, kApp, clientDataHash, *assertion);
      if (!counter || ::write(fds[1], &*counter, sizeof *counter) != sizeof *counter) ::_exit(1);
    }
  }
  ::close(fds[1]);
  std::uint32_t seen = 0;
  std::uint32_t last = 0;
  // Past the first block, so the kill lands after at least one reservation.
  constexpr auto kPastFirstBlock = static_cast<std::uint32_t>(SoftwareDeviceKeyService::kCounterBlock) + 36;
  while (seen < kPastFirstBlock && ::read(fds[0], &last, sizeof last) == sizeof last) ++seen;
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  std::uint32_t counter = 0;
  while (::read(fds[0], &counter, sizeof counter) == sizeof counter) last = counter;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(seen, kPastFirstBlock);
  const auto next = keys.generateAssertion(keyId, clientDataHash);
  ASSERT_TRUE(next.has_value()) << next.error().detail;
  EXPECT_GT(verifyAssertion(publicKey, kApp, clientDataHash, *next).value(), last);
}

TEST_F(SoftwareDeviceKeyServiceTest, RefusesKeyIdsThatAreNotItsOwnFileNames) {
  const std::string keyId = newKey();
  for (const std::string& bad : {std::string("../../etc/passwd"), keyId.substr(1), std::string(64, 'A'),
                                 std::string(64, '0'), std::string()}) {
    SCOPED_TRACE(bad);
    const auto assertion = keys.generateAssertion(bad, clientDataHash);
    ASSERT_FALSE(assertion.has_value());
    EXPECT_EQ(assertion.error().code, "assertion_failed");
    EXPECT_EQ(keys.attestKey(bad, clientDataHash).error().code, "attestation_failed");
  }
}

TEST_F(SoftwareDeviceKeyServiceTest, RefusesAKeyFileThatHoldsAnotherKey) {
  const std::string keyId = newKey();
  const std::string otherKeyId = newKey();
  const fs::path folder = directory.path() / "Kovi/DeviceKeys/v1";
  fs::copy_file(folder / (otherKeyId + ".pem"), folder / (keyId + ".pem"), fs::copy_options::overwrite_existing);
  const auto assertion = keys.generateAssertion(keyId, clientDataHash);
  ASSERT_FALSE(assertion.has_value());
  EXPECT_NE(assertion.error().detail.find("holds another key"), std::string::npos) << assertion.error().detail;
}

TEST_F(SoftwareDeviceKeyServiceTest, ADamagedMissingOrUsedUpCounterIsRefusedAndLeftAsItIs) {
  const std::string keyId = newKey();
  const fs::path counter = directory.path() / "Kovi/DeviceKeys/v1" / (keyId + ".counter");
  // damaged-counters.json: counter file contents (null: no file) and what the refusal says.
  for (const auto& row : nlohmann::json::parse(testing::testDataFile("attest", "damaged-counters.json"))) {
    const auto contents = row[0].is_null() ? std::nullopt : std::optional(row[0].get<std::string>());
    const std::string detail = row[1];
    SCOPED_TRACE(row.dump());
    if (contents) {
      ASSERT_TRUE(writeFileAtomically(counter, *contents));
    } else {
      fs::remove(counter);
    }
    const auto assertion = keys.generateAssertion(keyId, clientDataHash);
    ASSERT_FALSE(assertion.has_value());
    EXPECT_EQ(assertion.error().code, "assertion_failed");
    EXPECT_NE(assertion.error().detail.find(detail), std::string::npos) << assertion.error().detail;
    if (contents) {
      EXPECT_EQ(readFileLimited(counter, 100), *contents);
    }
  }
  // The last value a key can use is still usable.
  ASSERT_TRUE(writeFileAtomically(counter, R"({"counter":4294967294})"));
  const auto last = keys.generateAssertion(keyId, clientDataHash);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(verifyAssertion(keys.publicKey(keyId).value(), kApp, clientDataHash, *last), 4294967295u);
}

// Another hash, app or key; a cut authenticator; a key with trailing bytes, no key, or a P-384 key.
TEST_F(SoftwareDeviceKeyServiceTest, AssertionVerifiesOnlyForItsHashAppAndP256Key) {
  const std::string keyId = newKey();
  const auto assertion = keys.generateAssertion(keyId, clientDataHash).value();
  const auto publicKey = keys.publicKey(keyId).value();
  ASSERT_TRUE(verifyAssertion(publicKey, kApp, clientDataHash, assertion).has_value());
  auto truncated = assertion;
  truncated.authenticatorData.pop_back();
  EXPECT_EQ(verifyAssertion(publicKey, kApp, clientDataHash, truncated).error(),
            "authenticator data is 35 bytes, not 36");
  auto trailing = publicKey;
  trailing.push_back(0);
  // A P-384 public key (SubjectPublicKeyInfo DER) must not count as a device key.
  const auto p384 = base64Decode(
      "MHYwEAYHKoZIzj0CAQYFK4EEACIDYgAEl35RT+RToNWqExFoh7oKHKr36V0UhIhvix+9eogKBmvs1GxY25D2lpZNASz6M2LzIkn7xW"
      "FOom5r6fcb3WFBV/uWFGg6G+u1pLg4FJ2gcNHihrr1midWZFBhBLRLS5+9");
  ASSERT_TRUE(p384.has_value());
  const struct { std::vector<std::uint8_t> key; std::string_view app; Sha256Digest hash; } refused[] = {
      {publicKey, kApp, sha256("other data")}, {publicKey, "TEAM1234.app.other", clientDataHash},
      {keys.publicKey(newKey()).value(), kApp, clientDataHash}, {trailing, kApp, clientDataHash},
      {{0x30, 0x00}, kApp, clientDataHash}, {*p384, kApp, clientDataHash}};
  for (const auto& c : refused) EXPECT_FALSE(verifyAssertion(c.key, c.app, c.hash, assertion).has_value()) << c.app;
}

}  // namespace
}  // namespace kovi
