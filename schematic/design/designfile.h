#pragma once

// The design file: the binary image of a whole design, which a design file on disk (".DSN"), a
// template (".DTF"), the design entry of a project and a whole-design undo snapshot all hold.
// Little-endian, in order of position:
//   0    the 21-byte magic: "TAVI SCHEMATIC FILE", 0x1A, a NUL
//   21   the header (designheader.h): 180 bytes, 176 below version 750
//   256  the defaults section with the style tables (designdefaults.h); version 620 holds the
//        design property list at 197 and the defaults behind it
//   then the design property list (versions 621 to 799), the symbol and the device library
//        (lunder's block, 32-bit lengths), a u32 file offset of the circuit index, one circuit
//        record per stored circuit (circuit.h), the circuit index (u16 count; per circuit a u32
//        number from version 800 on, the name, u16 flags: bit 0 external, bit 1 stored with the
//        sheet; u32 offset of its record, 0 for none), the sheet records (below 800,
//        sheetrecords.h), the model-file cache list (when the header's model-cache word is set),
//        the animation settings (470 on, simsettings.h) and the interactive simulator options
//        list (601 on).

#include <string>

class DESIGN;
class VFILE;
struct MODELMESSAGE;

constexpr char DESIGNMAGIC[] = "TAVI SCHEMATIC FILE\x1A";
constexpr int DESIGNMAGICSIZE = 21;
constexpr int DEFAULTSOFFSET = 256;

// loaddesign's answers.
constexpr int LOAD_DONE = 0;
constexpr int LOAD_NOTADESIGN = 1;
constexpr int LOAD_TOOOLD = 2;
constexpr int LOAD_TOONEW = 3;
constexpr int LOAD_CONVERSIONFAILED = 6;
constexpr int LOAD_DAMAGED = 7;

// Writes the design from position 0: all circuits, or (allcircuits clear) only the current
// sheet's, the index then holding that one. 1 when every byte went into the file.
int writedesign(DESIGN& design, VFILE& file, int allcircuits, int version);
// writedesign for a file: the design's header first takes the time of the save and the version.
int savedesign(DESIGN& design, VFILE& file, int allcircuits, int version);
// Reads a design into the document; LOAD_DONE, or one of the other answers with the design as it
// was. A damaged file (LOAD_DAMAGED) is refused whole, the reason in fault. A file whose name
// (filename, else the document's) ends in ".DTF", a template, gets no root sheet when it holds
// none.
int loaddesign(DESIGN& design, VFILE& file, std::string* fault = nullptr, const char* filename = nullptr);
// The message a failed load's answer shows, its "%s" the file's name.
const MODELMESSAGE& loadfailuremessage(int answer);
// Opens the design (istemplate: a template, default extension "DTF", else "DSN") as the
// document and tells the user what went wrong. A file that does not open starts a new design of
// that name. A template that loads becomes a new untitled design. 1 when the file was loaded.
int loaddesignfile(DESIGN& design, const char* path, int istemplate);
// loaddesign, then the u16 id of the sheet to select, which follows the design. 0, with the reason
// in fault, when the design could not be read: the design read aside is dropped and the design's
// circuits, defaults and styles stay as they were. The image's styles replace the design's whole.
int reloaddesign(DESIGN& design, VFILE& file, std::string& fault);
