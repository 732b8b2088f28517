#pragma once

// The Make Device form's pages other than the property definitions, free of widgets: what each
// page reads from the device's property text when it is entered, what it writes back when it is
// left, and the rules over its fields (enables, checks, modes).
// Callers: the pages of the Make Device form.

#include <string>

class PROPTEXT;

// "Device Properties": NAME, PREFIX, MODULE and ACTIVE of block DEVICE.
struct DEVICEFIELDS {
    std::string name;
    std::string prefix;
    std::string module;
    std::string symbolstem; // ACTIVE up to its first comma
    int numstates = 0;
    bool bitwise = false;
    bool dll = false;
};
DEVICEFIELDS readdevicefields(const PROPTEXT& text);
// NAME stored; PREFIX and MODULE stored when not blank, else removed; ACTIVE as "%s,%d" with
// ",BITWISE" and ",DLL" for a symbol stem, removed without one.
void writedevicefields(PROPTEXT& text, const DEVICEFIELDS& fields);
struct DEVICEENABLES {
    bool numstates; // NUMSTATES, its label and DLL
    bool bitwise;
};
DEVICEENABLES deviceenables(const DEVICEFIELDS& fields);

// "Device Data Sheet & Help File": DATA (file, then server, path, user id and password) and HELP
// ("%s,%d": file and context number) of block DEVICE.
struct DATAFIELDS {
    std::string file;
    std::string site;
    std::string path;
    std::string user;
    std::string password;
    std::string helpfile;
    std::string context;
};
DATAFIELDS readdatafields(const PROPTEXT& text);
void writedatafields(PROPTEXT& text, const DATAFIELDS& fields);
// A data sheet is named without a folder: a name holding one is refused.
bool datafilehasfolder(const std::string& file);
// The fields are kept in one property, separated by commas: the first download field holding a
// comma ("FTPSITE", "FTPPATH", "FTPUSER" or "FTPPASS"), which is refused; null when none does.
const char* downloadfieldwithcomma(const DATAFIELDS& fields);
constexpr const char* DOWNLOADCOMMA
    = "A download field cannot hold a comma: the data sheet's fields are kept separated by commas.";

// "Indexing and Library Selection": CAT, SUBCAT, MFR, CODE and DESC of block INDEX and the device's
// NOTES (line ends escaped in the text, plain in the fields).
struct INDEXFIELDS {
    std::string category;
    std::string subcategory;
    std::string manufacturer;
    std::string code;
    std::string description;
    std::string notes;
};
INDEXFIELDS readindexfields(const PROPTEXT& text);
// Each field trimmed and cut to 256 characters; an empty one removes its property.
void writeindexfields(PROPTEXT& text, const INDEXFIELDS& fields);
// A category, sub-category or manufacturer holding a comma can only be edited as text: the page's
// advanced mode is forced on.
bool forcesadvancedmode(const INDEXFIELDS& fields);
