#pragma once

// The makers of each family of pages, which makegenpage asks in turn; null for a form that is
// not theirs.

#include <memory>
#include <string>

class GENPAGE;

std::unique_ptr<GENPAGE> makeanalogpage(const char* formname);
std::unique_ptr<GENPAGE> makedigitalpage(const char* formname);
std::unique_ptr<GENPAGE> makepwlinpage(const char* formname);
std::unique_ptr<GENPAGE> makefilepage(const char* formname);
std::unique_ptr<GENPAGE> makescriptpage(const char* formname, std::string* script);
