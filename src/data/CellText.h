#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vorla {

// The text of one table cell in 16 bytes: up to 15 bytes are kept inline, longer texts
// either in a block of their own or as a slice of a buffer that the table keeps alive (a
// loaded file's bytes), so that loading a million entries allocates nothing per text.
class CellText {
public:
    static constexpr std::size_t kInlineCapacity = 15;

    CellText() noexcept { std::memset(storage_, 0, sizeof storage_); }
    // A copy of `text`, inline or in a block of its own.
    explicit CellText(std::string_view text) : CellText() {
        if (text.size() <= kInlineCapacity) {
            SetInline(text);
        } else {
            SetOwnedCopy(text);
        }
    }
    // A view of `text`; the caller keeps its bytes alive for as long as the cell lives.
    static CellText Borrow(std::string_view text) {
        CellText cell;
        if (text.size() <= kInlineCapacity) {
            cell.SetInline(text);
        } else {
            cell.SetExternal(kBorrowed, text.data(), text.size());
        }
        return cell;
    }

    CellText(CellText&& other) noexcept {
        std::memcpy(storage_, other.storage_, sizeof storage_);
        std::memset(other.storage_, 0, sizeof other.storage_);
    }
    CellText& operator=(CellText&& other) noexcept {
        if (this != &other) {
            Release();
            std::memcpy(storage_, other.storage_, sizeof storage_);
            std::memset(other.storage_, 0, sizeof other.storage_);
        }
        return *this;
    }
    CellText(const CellText&) = delete;
    CellText& operator=(const CellText&) = delete;
    ~CellText() { Release(); }

    std::string_view View() const noexcept {
        if (GetKind() == kInline) return {reinterpret_cast<const char*>(storage_), storage_[15] & 0x0Fu};
        return {ExternalData(), ExternalSize()};
    }

private:
    enum Kind : unsigned char { kInline = 0, kOwned = 1, kBorrowed = 2 };

    Kind GetKind() const noexcept { return static_cast<Kind>(storage_[15] >> 4); }
    void SetInline(std::string_view text) noexcept {
        // An empty view may point nowhere.
        if (!text.empty()) std::memcpy(storage_, text.data(), text.size());
        storage_[15] = static_cast<unsigned char>(text.size());
    }
    void SetOwnedCopy(std::string_view text);
    void SetExternal(Kind kind, const char* data, std::size_t size);
    const char* ExternalData() const noexcept {
        const char* data = nullptr;
        std::memcpy(&data, storage_, sizeof data);
        return data;
    }
    std::uint32_t ExternalSize() const noexcept {
        std::uint32_t length = 0;
        std::memcpy(&length, storage_ + 8, sizeof length);
        return length;
    }
    void Release() noexcept {
        if (GetKind() == kOwned) ReleaseOwned();
    }
    void ReleaseOwned() noexcept;

    // Inline: bytes 0..14 the text, byte 15 the length. External: bytes 0..7 the pointer,
    // 8..11 the length. The high half of byte 15 holds the kind in both.
    alignas(8) unsigned char storage_[16];
};

static_assert(sizeof(CellText) == 16);

}  // namespace vorla
