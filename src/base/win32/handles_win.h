// Move-only owners of Windows handles: each handle has exactly one owner and
// is closed exactly once. Windows have their own owner (vcl::win32::Window),
// because a window can also die by its parent's hand.
#pragma once
#include <windows.h>

#include <utility>

namespace base::win32 {

template <class Traits> class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle h) : h_(h) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : h_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Handle Get() const { return h_; }
    explicit operator bool() const { return Traits::Valid(h_); }
    // Gives the handle up without closing it.
    Handle Release() { return std::exchange(h_, Traits::Invalid()); }
    // Closes the handle held (unless it is the one given) and takes h.
    void Reset(Handle h = Traits::Invalid()) {
        Handle old = std::exchange(h_, h);
        if (old != h && Traits::Valid(old)) Traits::Close(old);
    }

private:
    Handle h_ = Traits::Invalid();
};

template <class H, auto CloseFn> struct NullInvalidTraits {
    using Handle = H;
    static Handle Invalid() { return nullptr; }
    static bool Valid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { CloseFn(h); }
};

// Wrappers, because the address of an imported function is no template argument.
inline void CloseKernel(HANDLE h) { CloseHandle(h); }
inline void CloseFont(HFONT h) { DeleteObject(h); }
inline void CloseMenu(HMENU h) { DestroyMenu(h); }
inline void CloseIcon(HICON h) { DestroyIcon(h); }
inline void CloseAccel(HACCEL h) { DestroyAcceleratorTable(h); }

// A file handle, whose failure value is INVALID_HANDLE_VALUE.
struct FileTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static bool Valid(Handle h) { return h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { CloseHandle(h); }
};
using UniqueFile = UniqueHandle<FileTraits>;

// A kernel handle whose failure value is null (a mutex).
using UniqueKernelHandle = UniqueHandle<NullInvalidTraits<HANDLE, CloseKernel>>;
using UniqueFont = UniqueHandle<NullInvalidTraits<HFONT, CloseFont>>;
using UniqueMenu = UniqueHandle<NullInvalidTraits<HMENU, CloseMenu>>;
using UniqueIcon = UniqueHandle<NullInvalidTraits<HICON, CloseIcon>>;
using UniqueAccel = UniqueHandle<NullInvalidTraits<HACCEL, CloseAccel>>;

} // namespace base::win32
