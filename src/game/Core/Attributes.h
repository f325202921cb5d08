#pragma once
// The attributes of one element that a reader wants, found in one pass over the
// element instead of one search per name (items and actions carry dozens).
#include <array>
#include <cstddef>
#include <string_view>

#include <pugixml.hpp>

template <std::size_t N>
class Attributes {
public:
    using Names = std::array<std::string_view, N>;

    Attributes(const pugi::xml_node& node, const Names& names) {
        for (auto a = node.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name();
            for (std::size_t i = 0; i < N; ++i)
                if (names[i] == name) {
                    if (!values_[i]) values_[i] = a.value();
                    break;
                }
        }
    }
    // "" when absent.
    std::string_view operator[](std::size_t i) const { return values_[i] ? std::string_view(values_[i]) : std::string_view(); }

private:
    std::array<const char*, N> values_{};
};
