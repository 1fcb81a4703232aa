// Stands in for dwmapi.dll in the wine tests: prints each attribute the program sets, so a
// test can see which frame it chose (wine accepts the call but does not keep the value).
#include <windows.h>

#include <cstdio>

extern "C" __declspec(dllexport) HRESULT WINAPI DwmSetWindowAttribute(HWND, DWORD attribute, LPCVOID value, DWORD size) {
    long shown = -1;
    if (value && size == sizeof(BOOL)) shown = *static_cast<const BOOL*>(value);
    std::printf("dwm attribute=%lu value=%ld\n", static_cast<unsigned long>(attribute), shown);
    std::fflush(stdout);
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DwmGetWindowAttribute(HWND, DWORD, PVOID, DWORD) { return E_NOTIMPL; }
