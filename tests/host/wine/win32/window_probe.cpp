// Checks of the Windows program that need its own code or its file, run under wine:
//   window        a second OpenWindow on one object destroys the first window; the window class
//                 is registered once and released with the last window object
//   resources F   icon 101, the version block and the manifest of the program file F
// Prints one "name=value" line per finding; the tests compare them.
#include "win32_window.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Prints one name=value line. Boolean findings arrive through the long long overload and print as
// 0 or 1.
void put(const char* name, long long value) { std::printf("%s=%lld\n", name, value); }
void put(const char* name, const std::string& value) { std::printf("%s=%s\n", name, value.c_str()); }

// Converts in two passes. The first call returns the byte count including the terminator, so the
// string gets n-1 bytes. The second call writes n bytes, the last into the string's own terminator
// slot. Empty input gives n=1 and no second call; a failed conversion gives n=0 and an empty
// string.
std::string narrow(const wchar_t* text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

// Opens the same Win32Window twice and compares the two handles. Returns 1 if either open fails,
// otherwise 0 after printing four findings and, once the object is deleted, the class-released
// finding.
int probeWindow() {
    WNDCLASSEXW info{};
    info.cbSize = sizeof(WNDCLASSEXW);
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    auto* window = new Win32Window;
    if (!window->OpenWindow(L"probe", LogicalPoint{10, 10}, LogicalSize{320, 200})) return 1;
    HWND first = window->GetHandle();
    // Marks the class: a class registered anew would not carry the mark.
    HCURSOR mark = ::LoadCursorW(nullptr, IDC_CROSS);
    ::SetClassLongPtrW(first, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(mark));
    // The second open on the same object must destroy the first window.
    if (!window->OpenWindow(L"probe", LogicalPoint{10, 10}, LogicalSize{320, 200})) return 1;
    HWND second = window->GetHandle();
    put("first-destroyed", !::IsWindow(first));
    put("second-alive", ::IsWindow(second) && second != first);
    // A class unregistered and registered again would come back with its default cursor rather
    // than the cross set on the first window. A match shows the class was kept.
    put("class-kept", reinterpret_cast<HCURSOR>(::GetClassLongPtrW(second, GCLP_HCURSOR)) == mark);
    // Expected 0: OpenWindow leaves the window hidden.
    put("visible", ::IsWindowVisible(second));
    delete window;
    // With the only window object deleted, the class name no longer resolves in this module.
    // GetClassInfoExW then fails, giving class-released=1.
    put("class-released", !::GetClassInfoExW(module, Win32Window::kWindowClassName, &info));
    return 0;
}

std::string versionString(const std::vector<char>& block, const wchar_t* name) {
    std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value) return "<none>";
    return narrow(static_cast<const wchar_t*>(value));
}

#pragma pack(push, 2)
// Packing to 2 bytes matches the group-icon resource entry, which ends in a 16-bit id. With
// natural alignment the DWORD and the following WORD would sit at the wrong offsets.
struct IconDirEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
// Declares only the first entry, and only entries[0] is read below.
struct IconDir {
    WORD reserved, type, count;
    IconDirEntry entries[1];
};
#pragma pack(pop)

// Loads the file as data, so its resources are read without running its code. Returns 1 only when
// the file cannot be loaded. A missing icon or manifest just prints no lines, which the test then
// reports as missing.
int probeResources(const wchar_t* file) {
    HMODULE image = ::LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!image) return 1;
    if (HRSRC group = ::FindResourceW(image, MAKEINTRESOURCEW(101), RT_GROUP_ICON)) {
        const auto* dir = static_cast<const IconDir*>(::LockResource(::LoadResource(image, group)));
        put("icon-images", dir->count);
        // 0 in the width and height bytes means 256.
        put("icon-size", dir->entries[0].width == 0 && dir->entries[0].height == 0 ? 256 : dir->entries[0].width);
        put("icon-bits", dir->entries[0].bitCount);
    }
    if (HRSRC manifest = ::FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
        const char* text = static_cast<const char*>(::LockResource(::LoadResource(image, manifest)));
        // The length comes from SizeofResource because the manifest bytes carry no terminating
        // null.
        const std::string xml(text, ::SizeofResource(image, manifest));
        // Prints each needle with 1 when it appears anywhere in the manifest text and 0 when it
        // does not.
        for (const char* needle : {"level=\"asInvoker\"", ">PerMonitorV2<", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
                                   "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                                   "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"})
            put((std::string("manifest ") + needle).c_str(), xml.find(needle) != std::string::npos);
    }
    ::FreeLibrary(image);

    DWORD ignored = 0;
    // Reads the version block from the file itself, since the loaded image has already been freed
    // above. A size of 0 (no version resource) skips every version line.
    const DWORD size = ::GetFileVersionInfoSizeW(file, &ignored);
    std::vector<char> block(size);
    if (size && ::GetFileVersionInfoW(file, 0, size, block.data())) {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) {
            char text[64];
            // Each 32-bit half holds two 16-bit parts, high part first. For example, MS 0x00010000
            // and LS 0x00000001 print as 1.0.0.1.
            std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", fixed->dwFileVersionMS >> 16,
                          fixed->dwFileVersionMS & 0xffff, fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xffff);
            put("file-version", text);
            std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", fixed->dwProductVersionMS >> 16,
                          fixed->dwProductVersionMS & 0xffff, fixed->dwProductVersionLS >> 16,
                          fixed->dwProductVersionLS & 0xffff);
            put("product-version", text);
        }
        for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"ProductName",
                                    L"ProductVersion"})
            put(narrow(name).c_str(), versionString(block, name));
    }
    return 0;
}

}  // namespace

// Returns 2 for a missing or unknown command. Otherwise it returns the probe's own code.
int wmain(int argc, wchar_t** argv) {
    int code = 2;
    if (argc >= 2 && std::wstring(argv[1]) == L"window") code = probeWindow();
    if (argc >= 3 && std::wstring(argv[1]) == L"resources") code = probeResources(argv[2]);
    // Flushes before returning so the findings reach the pipe that the test reads.
    std::fflush(stdout);
    return code;
}
