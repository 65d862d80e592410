#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/work/stream_editing.h"

namespace orlune::testing {

// A stream editing value that records every call and keeps each awaited
// call's answer for the test to give.
struct FakeStreamEditing {
  std::vector<StreamEditor::Candidate> candidateList;
  bool answerCandidatesAtOnce = true;
  std::vector<std::string> calls;
  std::deque<std::function<void(StreamEditing::Candidates)>> candidateAnswers;
  std::deque<std::function<void(bool)>> renameAnswers;
  std::deque<std::function<void(bool)>> mergeAnswers;
  std::deque<std::function<void(StreamUndoOutcome)>> unmergeAnswers;
  std::deque<std::function<void(std::optional<std::int64_t>)>> removeAnswers;
  std::deque<std::function<void(StreamUndoOutcome)>> restoreAnswers;

  StreamEditing value(bool enabled = true) {
    StreamEditing editing;
    editing.isEnabled = enabled;
    editing.candidates = [this](std::int64_t id, std::function<void(StreamEditing::Candidates)> done) {
      calls.push_back("candidates " + std::to_string(id));
      if (answerCandidatesAtOnce) {
        done(candidateList);
      } else {
        candidateAnswers.push_back(std::move(done));
      }
    };
    editing.rename = [this](std::int64_t id, std::string name, std::function<void(bool)> done) {
      calls.push_back("rename " + std::to_string(id) + " " + name);
      renameAnswers.push_back(std::move(done));
    };
    editing.setSummary = [this](std::int64_t id, std::string text) {
      calls.push_back("summary " + std::to_string(id) + " [" + text + "]");
    };
    editing.merge = [this](std::int64_t from, std::int64_t to, std::function<void(bool)> done) {
      calls.push_back("merge " + std::to_string(from) + " into " + std::to_string(to));
      mergeAnswers.push_back(std::move(done));
    };
    editing.unmerge = [this](std::int64_t id, std::string anchor,
                             std::function<void(StreamUndoOutcome)> done) {
      calls.push_back("unmerge " + std::to_string(id) + " " + anchor);
      unmergeAnswers.push_back(std::move(done));
    };
    editing.removeItem = [this](std::int64_t thing, std::int64_t stream,
                                std::function<void(std::optional<std::int64_t>)> done) {
      calls.push_back("remove thing " + std::to_string(thing) + " from " + std::to_string(stream));
      removeAnswers.push_back(std::move(done));
    };
    editing.restoreItem = [this](std::int64_t token, std::function<void(StreamUndoOutcome)> done) {
      calls.push_back("restore " + std::to_string(token));
      restoreAnswers.push_back(std::move(done));
    };
    editing.setDesignation = [this](std::int64_t id, std::optional<Designation> designation) {
      calls.push_back("designation " + std::to_string(id) + " " +
                      (designation ? std::string(designationRawValue(*designation)) : "none"));
    };
    return editing;
  }

  template <class Answer, class Value>
  static void answer(std::deque<Answer>& answers, Value value) {
    auto next = std::move(answers.front());
    answers.pop_front();
    next(value);
  }
};

}  // namespace orlune::testing
