// RAII owner of one TDib: releases it with deldib exactly once, or never when
// it holds no image. Move-only.
#pragma once

#include "platform/pelmora/Pelmora2.h"

#include <utility>

namespace pix {

class DibOwner final {
public:
    DibOwner() = default;
    explicit DibOwner(const TDib& dib) : dib_(dib) {}
    ~DibOwner() { reset(); }

    DibOwner(const DibOwner&) = delete;
    DibOwner& operator=(const DibOwner&) = delete;
    DibOwner(DibOwner&& other) noexcept : dib_(std::exchange(other.dib_, TDib{})) {}
    DibOwner& operator=(DibOwner&& other) noexcept {
        if (this != &other) {
            reset();
            dib_ = std::exchange(other.dib_, TDib{});
        }
        return *this;
    }

    const TDib& get() const { return dib_; }
    bool hasImage() const { return dib_.Bits != nullptr; }
    explicit operator bool() const { return hasImage(); }

    // Releases the held image (if any) and takes dib.
    void reset(const TDib& dib = TDib{}) {
        if (dib_.Bits != nullptr)
            deldib(dib_);
        dib_ = dib;
    }
    // Gives up ownership without releasing.
    [[nodiscard]] TDib release() { return std::exchange(dib_, TDib{}); }

private:
    TDib dib_;
};

} // namespace pix
