#include "platform/vcard.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>

#include "platform/vcard_folder_contacts_source.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

TEST(VCardTest, UnfoldsAndReadsNamesEmailsAndPhotos) {
  const auto cards = parseVCards(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jane\r\n  Doe\r\nN:Doe;Jane;;Dr.;\r\n"
      "item1.EMAIL;TYPE=INTERNET:jane@example.com\r\nEMAIL:mailto:j.d@work.example\r\n"
      "PHOTO;ENCODING=b;TYPE=JPEG:aGVs\r\n bG8=\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\nVERSION:4.0\nFN:Bob\\, Jr.\nPHOTO:data:image/png;base64,AAEC\nEND:VCARD\n"
      "BEGIN:VCARD\nFN:Remote\nPHOTO;VALUE=uri:https://tracker.example/p.jpg\nEND:VCARD\n"
      "BEGIN:VCARD\nFN:Bad\nPHOTO;ENCODING=b:@@@@\nEND:VCARD\n"
      "BEGIN:VCARD\nFN:Unterminated\n");
  ASSERT_EQ(cards.size(), 4u);
  EXPECT_EQ(cards[0].formattedName, "Jane Doe");
  EXPECT_EQ(cards[0].nameParts, (std::vector<std::string>{"Doe", "Jane", "Dr."}));
  EXPECT_EQ(cards[0].emails, (std::vector<std::string>{"jane@example.com", "j.d@work.example"}));
  EXPECT_EQ(cards[0].photo, "hello");
  EXPECT_EQ(cards[1].formattedName, "Bob, Jr.");
  EXPECT_EQ(cards[1].photo, std::string("\x00\x01\x02", 3));
  EXPECT_EQ(cards[2].photo, std::nullopt);
  EXPECT_EQ(cards[3].photo, std::nullopt);
}

TEST(VCardTest, Base64IsStrictAndCapped) {
  EXPECT_EQ(decodeBase64("aGVsbG8=", 100), "hello");
  EXPECT_EQ(decodeBase64("aGVs bG8", 100), "hello");
  EXPECT_FALSE(decodeBase64("aGVsbG8=x", 100));
  EXPECT_FALSE(decodeBase64("a", 100));
  EXPECT_FALSE(decodeBase64("aGVsbG8=", 4));
  EXPECT_TRUE(parseVCards(std::string(kMaxVCardFileBytes + 1, ' ')).empty());
}

class VCardFolderTest : public ::testing::Test {
 protected:
  std::optional<std::string> thumbnail(std::optional<std::string> email, std::string name) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::optional<std::string> result;
    source.thumbnail(std::move(email), std::move(name), [&](std::optional<std::string> bytes) {
      std::lock_guard lock(m);
      result = std::move(bytes);
      done = true;
      cv.notify_one();
    });
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done; });
    return result;
  }
  bool access(VCardFolderContactsSource& s) {
    std::promise<bool> answer;
    s.requestAccess([&](bool ok) { answer.set_value(ok); });
    return answer.get_future().get();
  }
  void card(const std::string& file, const std::string& body) {
    std::ofstream(dir / file) << "BEGIN:VCARD\nVERSION:3.0\n" << body << "END:VCARD\n";
  }

  testing::TempDir dir;
  VCardFolderContactsSource source{dir.path()};
};

TEST_F(VCardFolderTest, EmailFirstThenNameOnlyFirstContactCounts) {
  card("a.vcf", "FN:J. Doe\nEMAIL:Jane@Example.com\n");  // no photo
  card("b.vcf", "FN:Jane Doe\nPHOTO;ENCODING=b:bmFtZQ==\n");
  card("c.vcf", "FN:Someone Else\nEMAIL:other@example.com\nPHOTO;ENCODING=b:b3RoZXI=\n");
  card("d.txt", "FN:Ignored\nPHOTO;ENCODING=b:eA==\n");
  EXPECT_TRUE(access(source));
  EXPECT_EQ(thumbnail("jane@example.com", "Jane Doe"), "name");  // e-mail match has no photo → by name
  EXPECT_EQ(thumbnail("other@example.com", "Nobody"), "other");
  EXPECT_EQ(thumbnail(std::nullopt, "doe"), std::nullopt);  // first name match (a.vcf) has no photo
  EXPECT_EQ(thumbnail(std::nullopt, "Some"), "other");      // words are prefixes
  EXPECT_EQ(thumbnail(std::nullopt, "Ignored"), std::nullopt);
  EXPECT_EQ(thumbnail(std::nullopt, "  "), std::nullopt);

  std::ofstream(dir / "e.vcf") << "BEGIN:VCARD\nFN:Zed\nPHOTO;ENCODING=b:emVk\nEND:VCARD\n";
  fs::last_write_time(dir.path(), fs::last_write_time(dir.path()) + std::chrono::seconds(5));
  EXPECT_EQ(thumbnail(std::nullopt, "Zed"), "zed");  // the folder changed: read again
}

TEST_F(VCardFolderTest, UnreadableFolderRefusesAccess) {
  VCardFolderContactsSource missing(dir / "nowhere");
  EXPECT_FALSE(access(missing));
}

}  // namespace
}  // namespace orlune
