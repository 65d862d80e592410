#pragma once

#include <exception>

namespace orlune {

// An exception that carries one case of a small error enumeration. Callers
// catch CodedError<E> and switch on error().
template <class E>
class CodedError : public std::exception {
 public:
  explicit CodedError(E error, const char* description) : error_(error), description_(description) {}
  E error() const noexcept { return error_; }
  const char* what() const noexcept override { return description_; }

 private:
  E error_;
  const char* description_;
};

}  // namespace orlune
