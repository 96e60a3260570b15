// CaptureSink: an output in memory that records every write and can fail a chosen one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/output_file.h"

namespace zomera::test {

class CaptureSink final : public OutputSink {
  public:
    // `failingWrite` is the 1-based number of the write that fails (0: none fails).
    explicit CaptureSink(int failingWrite = 0) : failingWrite_(failingWrite) {}

    // Every write that reached the output, failed ones included, in order.
    int Attempts() const { return attempts_; }
    // The bytes of the writes that succeeded, one element per write.
    const std::vector<std::string>& Writes() const { return writes_; }
    std::string Text() const {
        std::string text;
        for (const auto& write : writes_) text += write;
        return text;
    }

  private:
    bool WriteBytes(std::string_view bytes) override {
        if (++attempts_ == failingWrite_) return false;
        writes_.emplace_back(bytes);
        return true;
    }

    int failingWrite_;
    int attempts_ = 0;
    std::vector<std::string> writes_;
};

}  // namespace zomera::test
