#include "platform/vcard.h"

#include <array>
#include <cctype>

namespace orlune {

namespace {

std::string asciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Joins folded lines: a line break followed by a space or tab continues the line.
std::vector<std::string> unfoldedLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  bool have = false;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && have) {
      current.append(line.substr(1));
      continue;
    }
    if (have) lines.push_back(std::move(current));
    current.assign(line);
    have = true;
  }
  if (have) lines.push_back(std::move(current));
  return lines;
}

std::string unescapeText(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      out.push_back(next == 'n' || next == 'N' ? '\n' : next);
    } else {
      out.push_back(value[i]);
    }
  }
  return out;
}

// Splits at unescaped ";".
std::vector<std::string> splitComponents(std::string_view value) {
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      out.back().push_back(value[i]);
      out.back().push_back(value[++i]);
    } else if (value[i] == ';') {
      out.emplace_back();
    } else {
      out.back().push_back(value[i]);
    }
  }
  for (auto& part : out) part = unescapeText(part);
  return out;
}

struct ContentLine {
  std::string name;                 // upper case, group removed
  std::vector<std::string> params;  // upper case, as written ("ENCODING=B", "JPEG")
  std::string_view value;
};

std::optional<ContentLine> splitLine(std::string_view line) {
  bool quoted = false;
  std::size_t colon = std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view head = line.substr(0, colon);
  ContentLine out;
  out.value = line.substr(colon + 1);
  std::size_t semicolon = head.find(';');
  std::string_view name = head.substr(0, semicolon);
  if (const auto dot = name.find('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  out.name = asciiUpper(name);
  while (semicolon != std::string_view::npos) {
    head.remove_prefix(semicolon + 1);
    semicolon = head.find(';');
    out.params.push_back(asciiUpper(head.substr(0, semicolon)));
  }
  return out;
}

std::optional<std::string> photoOf(const ContentLine& line) {
  bool base64 = false;
  for (const auto& param : line.params) {
    if (param == "ENCODING=B" || param == "ENCODING=BASE64" || param == "BASE64" || param == "B")
      base64 = true;
  }
  if (base64) return decodeBase64(line.value, kMaxVCardPhotoBytes);
  const std::string_view value = trim(line.value);
  if (value.size() > 5 && asciiUpper(value.substr(0, 5)) == "DATA:") {
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string meta = asciiUpper(value.substr(5, comma - 5));
    if (!meta.ends_with(";BASE64")) return std::nullopt;
    return decodeBase64(value.substr(comma + 1), kMaxVCardPhotoBytes);
  }
  return std::nullopt;  // links to elsewhere are never followed
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text, std::size_t maxBytes) {
  static const std::array<int, 256> table = [] {
    std::array<int, 256> t{};
    t.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
    return t;
  }();
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  bool padding = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    if (padding) return std::nullopt;  // data after padding
    const int value = table[static_cast<unsigned char>(c)];
    if (value < 0) return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xff));
      if (out.size() > maxBytes) return std::nullopt;
    }
  }
  if (bits >= 6) return std::nullopt;  // a lone trailing character
  return out;
}

std::vector<VCardContact> parseVCards(std::string_view text) {
  std::vector<VCardContact> out;
  if (text.size() > kMaxVCardFileBytes) return out;
  std::optional<VCardContact> card;
  for (const auto& raw : unfoldedLines(text)) {
    const auto line = splitLine(raw);
    if (!line) continue;
    if (line->name == "BEGIN" && asciiUpper(trim(line->value)) == "VCARD") {
      card.emplace();
      continue;
    }
    if (!card) continue;
    if (line->name == "END" && asciiUpper(trim(line->value)) == "VCARD") {
      if (out.size() < kMaxVCardsPerFile) out.push_back(std::move(*card));
      card.reset();
      continue;
    }
    if (line->name == "FN") {
      card->formattedName = std::string(trim(unescapeText(line->value)));
    } else if (line->name == "N") {
      for (auto& part : splitComponents(line->value)) {
        std::string trimmed(trim(part));
        if (!trimmed.empty()) card->nameParts.push_back(std::move(trimmed));
      }
    } else if (line->name == "EMAIL") {
      std::string email(trim(unescapeText(line->value)));
      if (email.size() > 7 && asciiUpper(email.substr(0, 7)) == "MAILTO:") email.erase(0, 7);
      if (!email.empty()) card->emails.push_back(std::move(email));
    } else if (line->name == "PHOTO" && !card->photo) {
      card->photo = photoOf(*line);
    }
  }
  return out;
}

}  // namespace orlune
