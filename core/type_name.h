#pragma once
// "The type's full name" as the game's design writes it: namespaces joined
// with dots, e.g. Tovani::Ads::Advertisements -> "Tovani.Ads.Advertisements",
// GameManager -> "GameManager". A class may state its own with a static
// FullName() returning a string; otherwise it is taken from the C++ name with
// every "::" written as ".".

#include <concepts>
#include <string>
#include <typeinfo>

// The demangled C++ name of `type` with "::" written as ".".
std::string dottedTypeName(const std::type_info& type);

template <class T>
std::string fullTypeName() {
    if constexpr (requires {
                      { T::FullName() } -> std::convertible_to<std::string>;
                  }) {
        return T::FullName();
    } else {
        return dottedTypeName(typeid(T));
    }
}
