#pragma once

// JSON text into a tree, in one linear pass, with a bound on nesting.
//
// The parser callback of nlohmann-json rescans a container's members after
// each nested value it closes, so a hostile text such as [{},{},…] costs
// time quadratic in its length. This builder receives the parser's events
// itself and keeps depth as it goes; duplicate keys keep their first place
// and their last value, as the library's own parser does, found through an
// index so an object with many keys stays linear in ordered_json too.
//
// Heavy: include it only where JSON is parsed.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orlune {

// What happens to a value with more than maxDepth containers around it.
enum class JsonDepthRule {
  refuseDocument,    // the whole text is refused
  dropDeeperValues,  // the value is left out; the rest of the document stays
};

namespace bounded_json_detail {

template <class Json>
inline constexpr bool kKeepsInsertionOrder = requires(typename Json::object_t& members,
                                                      typename Json::string_t key, Json value) {
  members.emplace_back(std::move(key), std::move(value));
};

template <class Json>
class TreeBuilder {
 public:
  using string_t = typename Json::string_t;
  using number_integer_t = typename Json::number_integer_t;
  using number_unsigned_t = typename Json::number_unsigned_t;
  using number_float_t = typename Json::number_float_t;
  using binary_t = typename Json::binary_t;

  TreeBuilder(std::size_t maxDepth, JsonDepthRule rule) : maxDepth_(maxDepth), rule_(rule) {}

  bool null() { return scalar(Json(nullptr)); }
  bool boolean(bool value) { return scalar(Json(value)); }
  bool number_integer(number_integer_t value) { return scalar(Json(value)); }
  bool number_unsigned(number_unsigned_t value) { return scalar(Json(value)); }
  bool number_float(number_float_t value, const string_t&) { return scalar(Json(value)); }
  bool string(string_t& value) { return scalar(Json(std::move(value))); }
  bool binary(binary_t& value) { return scalar(Json(std::move(value))); }

  bool start_object(std::size_t) { return startContainer(Json::object()); }
  bool start_array(std::size_t) { return startContainer(Json::array()); }
  bool end_object() { return endContainer(true); }
  bool end_array() { return endContainer(false); }

  bool key(string_t& name) {
    if (skipped_ == 0) pendingKey_ = std::move(name);
    return true;
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception&) {
    failed_ = true;
    return false;
  }

  std::optional<Json> take() {
    if (failed_) return std::nullopt;
    return std::move(root_);
  }

 private:
  // False when the value lies too deep; under dropDeeperValues the value is
  // then skipped, under refuseDocument the parse stops.
  bool admits() {
    if (open_.size() <= maxDepth_) return true;
    if (rule_ == JsonDepthRule::refuseDocument) failed_ = true;
    return false;
  }

  bool scalar(Json value) {
    if (skipped_ > 0) return true;
    if (!admits()) return !failed_;
    insert(std::move(value));
    return true;
  }

  bool startContainer(Json empty) {
    if (skipped_ > 0) {
      ++skipped_;
      return true;
    }
    if (!admits()) {
      if (failed_) return false;
      skipped_ = 1;
      return true;
    }
    const bool isObject = empty.is_object();
    open_.push_back(insert(std::move(empty)));
    if constexpr (kKeepsInsertionOrder<Json>) {
      if (isObject) keyIndexes_.emplace_back();
    }
    return true;
  }

  bool endContainer(bool isObject) {
    if (skipped_ > 0) {
      --skipped_;
      return true;
    }
    open_.pop_back();
    if constexpr (kKeepsInsertionOrder<Json>) {
      if (isObject) keyIndexes_.pop_back();
    }
    return true;
  }

  // Adds the value to the innermost open container (or makes it the root)
  // and returns where it now lives. Only that container grows, so the
  // pointers to the containers around it stay valid.
  Json* insert(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      auto& elements = parent.template get_ref<typename Json::array_t&>();
      elements.push_back(std::move(value));
      return &elements.back();
    }
    auto& members = parent.template get_ref<typename Json::object_t&>();
    if constexpr (kKeepsInsertionOrder<Json>) {
      auto [found, added] = keyIndexes_.back().try_emplace(pendingKey_, members.size());
      if (added) {
        members.emplace_back(std::move(pendingKey_), std::move(value));
        return &members.back().second;
      }
      Json& slot = (members.begin() + static_cast<std::ptrdiff_t>(found->second))->second;
      slot = std::move(value);
      return &slot;
    } else {
      Json& slot = members[std::move(pendingKey_)];
      slot = std::move(value);
      return &slot;
    }
  }

  std::size_t maxDepth_;
  JsonDepthRule rule_;
  Json root_;
  std::vector<Json*> open_;  // the containers being filled, outermost first
  std::size_t skipped_ = 0;  // containers being left out, innermost included
  string_t pendingKey_;
  std::vector<std::unordered_map<string_t, std::size_t>> keyIndexes_;  // per open object
  bool failed_ = false;
};

}  // namespace bounded_json_detail

// The tree of a JSON text (strict: one value, no comments, valid UTF-8), or
// nullopt when the text is not JSON or, under refuseDocument, when a value
// has more than maxDepth containers around it (the top value has none).
template <class Json>
std::optional<Json> parseBoundedJson(std::string_view text, std::size_t maxDepth, JsonDepthRule rule) {
  bounded_json_detail::TreeBuilder<Json> builder(maxDepth, rule);
  const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
  auto tree = builder.take();
  if (!parsed) return std::nullopt;
  return tree;
}

}  // namespace orlune
