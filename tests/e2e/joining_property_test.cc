// Joining, as a property: paragraphs of Japanese and English text, wrapped
// by a sender at a width between 60 and 76 columns and quoted 0 to 3 deep
// (mutt style or ">>" style), come back from --pre and --post re-filled at
// the new depth: every paragraph with the same text in the same order,
// every line but a paragraph's last filled to within a word of the column,
// and no one- or two-character line left over from the sender's wrapping.
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "support/workspace.h"

namespace quillo {
namespace {

using testing::runFilter;
using testing::Workspace;

const std::vector<std::string> kJapanese = {
    "お世話になっております。",       "来週の打ち合わせの件ですが、会議室は三階の第二会議室を予約しました。",
    "資料は前日までにお送りします。", "ご不明な点があれば「総務課」までご連絡ください。",
    "当日は十分前に伺います。",       "議事録は終了後に共有いたします（担当は佐藤さんです）。",
    "よろしくお願いいたします。"};
const std::vector<std::string> kEnglish = {
    "Thank you for the quick reply.", "The meeting room on the third floor is booked for Tuesday.",
    "I will send the slides a day before.", "Please let me know if anything changes.",
    "Minutes will be shared afterwards by the organiser."};

// Columns as the program counts them: two for a character outside ASCII.
std::size_t columns(const std::string& s) {
  std::size_t n = 0;
  for (char b : s) {
    auto c = static_cast<unsigned char>(b);
    if (c < 0x80) {
      ++n;
    } else if ((c & 0xC0) != 0x80) {
      n += 2;
    }
  }
  return n;
}

std::vector<std::string> characters(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = static_cast<unsigned char>(s[i]) < 0x80 ? 1 : 3;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// A sender's mailer: greedy, at `width` columns, breaking English at
// blanks and Japanese anywhere.
std::vector<std::string> wrap(const std::string& text, bool english, std::size_t width) {
  std::vector<std::string> lines(1);
  if (english) {
    std::istringstream words(text);
    for (std::string w; words >> w;) {
      if (!lines.back().empty() && columns(lines.back()) + 1 + w.size() > width) lines.emplace_back();
      if (!lines.back().empty()) lines.back() += ' ';
      lines.back() += w;
    }
  } else {
    for (const std::string& c : characters(text)) {
      if (columns(lines.back()) + columns(c) > width) lines.emplace_back();
      lines.back() += c;
    }
  }
  return lines;
}

std::string withoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ') out += c;
  }
  return out;
}

// The paragraphs of a mail: runs of lines between lines of quote marks alone.
std::vector<std::vector<std::string>> paragraphsOf(const std::string& mail) {
  std::vector<std::vector<std::string>> paragraphs(1);
  std::istringstream lines(mail);
  for (std::string line; std::getline(lines, line);) {
    if (line.find_first_not_of("> ") == std::string::npos) {
      paragraphs.emplace_back();
    } else {
      paragraphs.back().push_back(line);
    }
  }
  return paragraphs;
}

struct Paragraph {
  bool english;
  std::size_t depth;
  std::string text;
};

TEST(JoiningProperty, SenderWrappedParagraphsComeBackWhole) {
  Workspace ws;
  std::mt19937 random(20261220);
  for (int round = 0; round < 150; ++round) {
    bool mutt = random() % 2 == 0;
    std::vector<Paragraph> paragraphs;
    std::string mail;
    std::size_t width[4];
    for (std::size_t& w : width) w = 60 + random() % 17;
    for (int p = 0, count = 2 + static_cast<int>(random() % 4); p < count; ++p) {
      Paragraph para{random() % 3 == 0, random() % 4, {}};
      const auto& pool = para.english ? kEnglish : kJapanese;
      for (int s = 0, n = 2 + static_cast<int>(random() % 4); s < n; ++s) {
        if (para.english && !para.text.empty()) para.text += ' ';
        para.text += pool[random() % pool.size()];
      }
      std::string prefix;
      for (std::size_t d = 0; d < para.depth; ++d) prefix += mutt ? "> " : ">";
      if (!mutt && para.depth > 0) prefix += ' ';
      std::string empty = prefix.substr(0, prefix.find_last_not_of(' ') + 1);
      if (!mail.empty()) mail += empty + "\n";
      for (const std::string& line : wrap(para.text, para.english, width[para.depth] - columns(prefix))) {
        mail += prefix + line + "\n";
      }
      paragraphs.push_back(para);
    }
    testing::RunResult pre = runFilter(ws.dir, {"--pre"}, mail);
    ASSERT_EQ(pre.code, 0) << mail;
    testing::RunResult post = runFilter(ws.dir, {"--post"}, pre.out);
    ASSERT_EQ(post.code, 0) << pre.out;

    std::vector<std::vector<std::string>> sent = paragraphsOf(post.out);
    std::string what = "mail:\n" + mail + "\nsent:\n" + post.out;
    ASSERT_EQ(sent.size(), paragraphs.size()) << what;
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
      const Paragraph& para = paragraphs[p];
      // One mark more than the mail's, each with a blank after it or each
      // without, as the mail's marks mostly were.
      std::string prefix;
      std::string text;
      std::size_t total = 0;
      for (std::size_t i = 0; i < sent[p].size(); ++i) {
        const std::string& line = sent[p][i];
        std::size_t at = 0, marks = 0, blanks = 0;
        for (; at < line.size() && line[at] == '>'; ++marks) {
          ++at;
          if (at < line.size() && line[at] == ' ') ++at, ++blanks;
        }
        ASSERT_EQ(marks, para.depth + 1) << what;
        ASSERT_TRUE(blanks == 0 || blanks == marks) << what;
        if (i == 0) prefix = line.substr(0, at);
        ASSERT_EQ(line.substr(0, at), prefix) << what;
        std::string body = line.substr(at);
        if (para.english && !text.empty()) text += ' ';
        text += body;
        total += columns(body);
        bool last = i + 1 == sent[p].size();
        // Within a word (or a kinsoku pull) of the column, but the last.
        if (!last) {
          EXPECT_GE(columns(line), 71u - 16u) << "line " << i << " of paragraph " << p << "\n" << what;
          EXPECT_GT(characters(body).size(), 2u) << what;
        }
      }
      if (para.english) {
        EXPECT_EQ(text, para.text) << what;
      } else {
        EXPECT_EQ(withoutBlanks(text), para.text) << what;
      }
      // Filled as one paragraph: no more lines than a greedy fill needs.
      std::size_t room = 71 - prefix.size();
      EXPECT_LE(sent[p].size(), (total + room - 1) / (room - 16) + 1) << what;
    }
  }
}

// A quote that a second mailer wrapped again, narrower, after quoting it
// once more: each line of the first wrapping is cut in two, a long line and
// a tail of a few characters (the comb). A reflow joins each paragraph
// whole again: no line but a paragraph's last falls short of the column by
// more than a word, and every character comes back in order.
TEST(JoiningProperty, CombsOfASecondMailerComeBackWhole) {
  Workspace ws;
  std::mt19937 random(20261221);
  for (int round = 0; round < 100; ++round) {
    std::size_t second = 60 + random() % 9;
    std::vector<std::string> paragraphs;
    std::string mail;
    for (int p = 0, count = 1 + static_cast<int>(random() % 3); p < count; ++p) {
      std::string text;
      for (int s = 0, n = 3 + static_cast<int>(random() % 4); s < n; ++s)
        text += kJapanese[random() % kJapanese.size()];
      if (!mail.empty()) mail += "> >\n";
      for (const std::string& line : wrap(text, false, 70 - 2)) {
        // The second mailer quotes "> " + line and wraps it at its width.
        std::vector<std::string> cut = wrap(line, false, second - 4);
        for (const std::string& piece : cut) mail += "> > " + piece + "\n";
      }
      paragraphs.push_back(text);
    }
    testing::RunResult r = runFilter(ws.dir, {"--reflow"}, mail);
    ASSERT_EQ(r.code, 0) << mail;
    std::vector<std::vector<std::string>> sent = paragraphsOf(r.out);
    std::string what = "mail:\n" + mail + "\nreflowed:\n" + r.out;
    ASSERT_EQ(sent.size(), paragraphs.size()) << what;
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
      std::string text;
      for (std::size_t i = 0; i < sent[p].size(); ++i) {
        const std::string& line = sent[p][i];
        ASSERT_EQ(line.substr(0, 4), "> > ") << what;
        text += line.substr(4);
        if (i + 1 < sent[p].size()) {
          EXPECT_GE(columns(line), 71u - 16u) << "paragraph " << p << "\n" << what;
        }
      }
      EXPECT_EQ(withoutBlanks(text), paragraphs[p]) << what;
    }
  }
}

}  // namespace
}  // namespace quillo
