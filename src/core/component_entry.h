#pragma once
// The contract between the program and a component library (such as the
// cancel component libvyxcancel.so). A component links nothing of the
// program; it only includes this header.
//
// A component exports, with C linkage:
//
//   int vyx_register_server(const char* components_file);
//   int vyx_unregister_server(const char* components_file);
//
// Each returns 0 on success, else an error code (an HRESULT-style value,
// such as 0x80004005 for a general failure, or an errno value). The
// program calls them on a worker thread and gives up waiting after 10
// seconds, so an entry must not touch the program's state or show windows.
//
// components_file is the components file beside the per-user settings: an
// INI file with one section per ProgID ("VYXCancel.DBCancel"), keys
//   Description=<text>
//   CLSID=<class id text>
//   Server=<full path of the library>
//   TypeLib=<type library id text>   (optional)
//   Version=<version text>           (optional)
// Register writes the component's section (creating the file when
// missing, writing it beside and renaming it over the old one);
// unregister removes the section. Other sections are kept as they are.

extern "C" {
typedef int (*vyx_component_entry_fn)(const char* components_file);
}

namespace vyx {

inline constexpr const char* component_register_entry = "vyx_register_server";
inline constexpr const char* component_unregister_entry = "vyx_unregister_server";

}  // namespace vyx
