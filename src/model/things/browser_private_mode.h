#pragma once

namespace orlune {

// The privacy state of a browser sample as capture reads it.
struct BrowserPrivateMode {
  enum class Status { regular, privateMode, indeterminate, unsupported };
};

}  // namespace orlune
