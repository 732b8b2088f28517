#pragma once

// A device maker for the body editor's tests that writes down what it is handed.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/text/proptext.h"
#include "schematic/libtools/bodyeditor.h"

// A device maker that writes down what it is handed; pin names are a letter width a letter wide
// beyond the first free letters (0.1 inch beyond two, so that short names leave the body at its
// least).
class RECORDINGMAKER final : public IBODYMAKER {
public:
    void reset() override { calls.push_back("reset"); }
    int pintype(const BODYPIN& row, int type) override
    {
        calls.push_back("type " + row.name + " " + std::to_string(type));
        return 1;
    }
    int pinnumber(const BODYPIN& row, int element, const std::string& number) override
    {
        calls.push_back("number " + row.name + " " + std::to_string(element) + " " + number);
        return 1;
    }
    int finishpins(BODYEDITOR&) override
    {
        calls.push_back("pins done");
        return 1;
    }
    int namewidth(const std::string& name) override
    {
        return name.size() > freeletters ? int(name.size() - freeletters) * letterwidth : 0;
    }
    int addbody(const BOX& body) override
    {
        bodies.push_back(body);
        std::ostringstream shown;
        shown << "box " << (body.x2 - body.x1) / BODYEDITOR::PITCH << "x"
              << (body.y2 - body.y1) / BODYEDITOR::PITCH << ":";
        drawn = shown.str();
        return 1;
    }
    int addpin(const char* part, const std::string& name, int type, int code, const CTS& at) override
    {
        pins.push_back({ name, type, at });
        EXPECT_STREQ(part, "DEFAULT");
        EXPECT_EQ(code, 11);
        drawn += " " + std::to_string(at.x / BODYEDITOR::PITCH) + ","
            + std::to_string(at.y / BODYEDITOR::PITCH) + "@" + std::to_string(at.angle)
            + (at.mirror_word ? "m" : "");
        return 1;
    }
    int finishelement(int flag) override
    {
        calls.push_back("element " + std::to_string(flag));
        return 1;
    }
    int writeproperties(PROPTEXT& text) override
    {
        text.settext("*DEVICE\nNAME=MADE\n");
        calls.push_back("properties");
        return 1;
    }

    size_t freeletters = 2;
    int letterwidth = BODYEDITOR::PITCH;
    std::vector<std::string> calls;
    std::string drawn; // the last element's body and pins in pitches
    std::vector<BOX> bodies;
    std::vector<BODYPLACED> pins;
};
