/*
 * Builds the fallback text for fullTypeName: demangle first, then rewrite separators in one pass.
 */
#include "core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>

std::string dottedTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    // The demangler allocates this with malloc; name already holds a copy, and freeing null is
    // harmless.
    std::free(demangled);
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            // Steps past the second colon, so A::B gives A.B.
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}
