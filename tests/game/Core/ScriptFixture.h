#pragma once
// Puts a game-script document in place for the script records: the document,
// a fresh action-name table and the document's variables, normal difficulty off.
#include <gtest/gtest.h>

#include <string>

#include <pugixml.hpp>

#include "CONFIG/Config.h"
#include "Core/ActionsDiary.h"
#include "Core/GlobalVariables.h"
#include "Core/Variables.h"

class ScriptFixture : public ::testing::Test {
protected:
    void TearDown() override {
        Variables::difficultNorm = false;
        // Back to the document that the game starts with.
        useScript("<data/>");
    }

    void useScript(const std::string& text) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text.c_str())) << text;
        CONFIG::Config::setXml(doc);
        ActionsDiary::resetForTests();
        GlobalVariables::loadFromXML(nullptr);
    }

    static GlobalVariables& vars() { return GlobalVariables::instance(); }
};
