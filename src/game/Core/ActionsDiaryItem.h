#pragma once
// One row of the action-name table: a short name and the native type it stands for.
#include <string>

class ActionsDiaryItem {
public:
    std::string nativeType;
    std::string shortType;
};
