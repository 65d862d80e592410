#include "diagnostics/crash_call_stack.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "base/bounded_json_parse.h"
#include "base/json_text.h"

namespace orlune {

namespace {

using nlohmann::ordered_json;

// The member when it is a non-empty array of objects, else null.
const ordered_json* arrayOfCallStackObjects(const ordered_json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_array() || found->empty()) return nullptr;
  for (const ordered_json& element : *found) {
    if (!element.is_object()) return nullptr;
  }
  return &*found;
}

std::optional<std::uint64_t> callStackFrameOffset(const ordered_json& node) {
  const auto found = node.find("offsetIntoBinaryTextSegment");
  if (found == node.end() || !found->is_number()) return std::nullopt;
  if (found->is_number_unsigned()) {
    // Read as a signed 64-bit number: values past its range do not fit.
    const auto value = found->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return value;
  }
  if (found->is_number_integer()) {
    const auto value = found->get<std::int64_t>();
    if (value < 0) return std::nullopt;
    return static_cast<std::uint64_t>(value);
  }
  const double value = found->get<double>();
  if (!(value >= 0) || value >= 9223372036854775808.0) return std::nullopt;
  return static_cast<std::uint64_t>(value);  // toward zero, as a number read as an integer
}

}  // namespace

std::optional<ordered_json> attributedCallStack(std::string_view callStackTree) {
  auto tree = parseBoundedJson<ordered_json>(callStackTree, kMaxJsonDepth, JsonDepthRule::dropDeeperValues);
  if (!tree || !tree->is_object()) return std::nullopt;
  const auto stacks = tree->find("callStacks");
  if (stacks == tree->end() || !stacks->is_array()) return std::nullopt;
  for (const ordered_json& stack : *stacks) {
    if (!stack.is_object()) return std::nullopt;
  }
  for (ordered_json& stack : *stacks) {
    const auto attributed = stack.find("threadAttributed");
    if (attributed != stack.end() && attributed->is_boolean() && attributed->get<bool>()) {
      return std::move(stack);
    }
  }
  return std::nullopt;
}

std::vector<CrashSummary::Frame> crashFrames(const ordered_json& callStack) {
  std::vector<CrashSummary::Frame> frames;
  if (!callStack.is_object() || callStack.empty()) return frames;
  const ordered_json* roots = arrayOfCallStackObjects(callStack, "callStackRootFrames");
  if (!roots) return frames;
  const ordered_json* node = &roots->front();
  while (true) {
    if (node->empty()) break;
    std::optional<std::string> image;
    const auto name = node->find("binaryName");
    if (name != node->end() && name->is_string()) image = name->get<std::string>();
    if (auto frame = CrashSummary::Frame::make(image, callStackFrameOffset(*node))) {
      frames.push_back(std::move(*frame));
    }
    const ordered_json* subFrames = arrayOfCallStackObjects(*node, "subFrames");
    if (!subFrames || frames.size() >= CrashSummary::kMaxFrames) break;
    node = &subFrames->front();
  }
  return frames;
}

}  // namespace orlune
