#pragma once
// The last status message: 72 bytes with the terminator, so at most 71 characters are kept.
#include <cstddef>
#include <string>
#include <string_view>

namespace korvo::link {

class StatusText {
  public:
    static constexpr std::size_t kCapacity = 72;

    void Set(std::string_view text) { text_.assign(text.substr(0, kCapacity - 1)); }
    void Append(std::string_view text) {
        text_.append(text.substr(0, kCapacity - 1 - text_.size()));
    }
    void Clear() { text_.clear(); }
    const std::string& str() const { return text_; }

  private:
    std::string text_;
};

} // namespace korvo::link
