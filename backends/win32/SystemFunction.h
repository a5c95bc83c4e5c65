#pragma once

#include <windows.h>

namespace win32_backend {

// A function of a system DLL that Windows 7 may lack, looked up at run time so that the
// executable still loads there; null where this Windows has no such function. The DLL stays
// loaded for the life of the process, as system DLLs do.
template <typename Function>
Function* SystemFunction(const wchar_t* module, const char* name) {
  const HMODULE handle = LoadLibraryW(module);
  if (handle == nullptr)
    return nullptr;
  // Through void (*)(), the type that GCC lets stand for any function.
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(handle, name)));
}

}  // namespace win32_backend
