#pragma once

// The schematic editor's command ids (bits 0-11; bits 12-15 carry an argument), the command
// contexts of its menus and the ids of its tool bars, as its command tables (resources/tavi/)
// give them.

#include "framework/documents/undoframe.h"
#include "framework/editor/editstatus.h"

// Menu contexts.
constexpr unsigned short CTX_FILE = 272;
constexpr unsigned short CTX_EDIT = 273;
constexpr unsigned short CTX_VIEW = 274;
constexpr unsigned short CTX_TOOL = 275;
constexpr unsigned short CTX_DESIGN = 276;
constexpr unsigned short CTX_GRAPH = 277;
constexpr unsigned short CTX_LIBRARY = 280;
constexpr unsigned short CTX_TEMPLATE = 281;
constexpr unsigned short CTX_SYSTEM = 282;
constexpr unsigned short CTX_HELP = 283;

// The menu bar's "&Debug" (after "&Graph"), whose title and items are the simulation host's.
constexpr int DEBUGMENUPOSITION = 6;

// The snap choices in sheet units (2,540,000 to the inch): the 10th, 50th, 100th and 500th grid,
// the argument of the snap command.
constexpr int TAVISNAPS[4] = { 25400, 127000, 254000, 1270000 };

// Tool bars.
constexpr unsigned TB_VIEW = 1808;
constexpr unsigned TB_EDIT = 1824;
constexpr unsigned TB_DESIGN = 1840;
constexpr unsigned TB_DEBUG = 1856; // the simulation host's run control

// Commands (the view commands and undo are the editor base's: EDITCMD_REDRAW, EDITCMD_SNAP, ...).
constexpr unsigned short CMD_ACTUATORKEY = 3; // the key's number in bits 12-15
constexpr unsigned short CMD_IMPORTIMAGE = 16;
constexpr unsigned short CMD_IMPORTCLIP = 19;
constexpr unsigned short CMD_EXPORTCLIP = 20;
constexpr unsigned short CMD_EXPORTVECTOR = 21;
constexpr unsigned short CMD_EXPORTBITMAP = 22;
constexpr unsigned short CMD_EXPORTMETAFILE = 23;
constexpr unsigned short CMD_EXPORTDXF = 24;
constexpr unsigned short CMD_EXPORTEPS = 25;
constexpr unsigned short CMD_EXPORTPDF = 26;
constexpr unsigned short CMD_EXPORTSVG = 28;
constexpr unsigned short CMD_FINDEDIT = 32;
constexpr unsigned short CMD_TIDY = 33;
constexpr unsigned short CMD_SENDTOBACK = 34;
constexpr unsigned short CMD_BRINGTOFRONT = 35;
constexpr unsigned short CMD_NOTHINGTOEDIT = 36;
constexpr unsigned short CMD_ALIGN = 37;
constexpr unsigned short CMD_AUTOROUTER = 49;
constexpr unsigned short CMD_PROPERTYTOOL = 50;
constexpr unsigned short CMD_SEARCHANDTAG = 51;
constexpr unsigned short CMD_SEARCHANDTAG2 = 52;
constexpr unsigned short CMD_SEARCHANDTAG3 = 53;
constexpr unsigned short CMD_ANNOTATOR = 55;
constexpr unsigned short CMD_ASCIIIMPORT = 56;
constexpr unsigned short CMD_ERC = 57;
constexpr unsigned short CMD_NETLISTCOMPILER = 59;
constexpr unsigned short CMD_MODELCOMPILER = 60;
constexpr unsigned short CMD_DESIGNPROPERTIES = 64;
constexpr unsigned short CMD_SHEETPROPERTIES = 65;
constexpr unsigned short CMD_DESIGNNOTES = 66;
constexpr unsigned short CMD_NEWSHEET = 67;
constexpr unsigned short CMD_REMOVESHEET = 68;
constexpr unsigned short CMD_GOTOSHEET = 69;
constexpr unsigned short CMD_EXITTOPARENT = 71;
constexpr unsigned short CMD_POWERRAILS = 73;
constexpr unsigned short CMD_PREVIOUSSHEET = 74;
constexpr unsigned short CMD_NEXTSHEET = 75;
constexpr unsigned short CMD_PREVIOUSROOTSHEET = 0x1000 + CMD_PREVIOUSSHEET;
constexpr unsigned short CMD_NEXTROOTSHEET = 0x1000 + CMD_NEXTSHEET;
constexpr unsigned short CMD_MASTERSHEET = 76;
constexpr unsigned short CMD_EDITGRAPH = 80;
constexpr unsigned short CMD_ADDTRACES = 81;
constexpr unsigned short CMD_SIMULATEGRAPH = 83;
constexpr unsigned short CMD_VERIFYGRAPHS = 84;
constexpr unsigned short CMD_SIMULATIONLOG = 85;
constexpr unsigned short CMD_EXPORTGRAPHDATA = 86;
constexpr unsigned short CMD_SIMULATEGRAPH2 = 89;
// The design alone, whatever graph is current: the simulation host's Debug > Run.
constexpr unsigned short CMD_SIMULATEDESIGN = 82;
constexpr unsigned short CMD_VERIFYFILES = 91;
constexpr unsigned short CMD_CLEARGRAPHDATA = 93;
constexpr unsigned short CMD_SELECTGRAPH = 95; // the graph window's number in bits 12-15
constexpr unsigned short CMD_TEXTVIEWER = 97;
constexpr unsigned short CMD_SHEETSIZES = 101;
constexpr unsigned short CMD_TEXTEDITOR = 102;
constexpr unsigned short CMD_ANIMATIONOPTIONS = 103;
constexpr unsigned short CMD_SIMULATIONOPTIONS = 104;
constexpr unsigned short CMD_KEYBOARDMAPPING = 105;
constexpr unsigned short CMD_DISPLAYOPTIONS = 106;
constexpr unsigned short CMD_RESTOREDEFAULTS = 107;
constexpr unsigned short CMD_HELP = 112;
constexpr unsigned short CMD_SIMULATIONHELP = 113;
constexpr unsigned short CMD_MODELHELP = 114;
constexpr unsigned short CMD_HELP116 = 116;
constexpr unsigned short CMD_TUTORIAL = 118;
constexpr unsigned short CMD_DESIGNCOLOURS = 160;
constexpr unsigned short CMD_GRAPHCOLOURS = 161;
constexpr unsigned short CMD_GRAPHICSTYLES = 162;
constexpr unsigned short CMD_TEXTSTYLES = 163;
constexpr unsigned short CMD_GRAPHICSDEFAULTS = 164;
constexpr unsigned short CMD_DOTSTYLE = 165;
constexpr unsigned short CMD_APPLYTEMPLATE = 166;
constexpr unsigned short CMD_SAVETEMPLATE = 168;
constexpr unsigned short CMD_PROPERTYDEFINITIONS = 169;
constexpr unsigned short CMD_PICKPARTS = 208;
constexpr unsigned short CMD_QUICKPICK = 209;
constexpr unsigned short CMD_MAKEDEVICE = 210;
constexpr unsigned short CMD_MAKESYMBOL = 214;
constexpr unsigned short CMD_DECOMPOSE = 215;
constexpr unsigned short CMD_PACKAGINGTOOL = 216;
constexpr unsigned short CMD_COMPILETOLIBRARY = 217;
constexpr unsigned short CMD_VERIFYPACKAGINGS = 218;
constexpr unsigned short CMD_PLACELIBRARY = 219;
constexpr unsigned short CMD_MANAGECHANGES = 220;
constexpr unsigned short CMD_LIBRARYMANAGER = 221;
constexpr unsigned short CMD_IMPORTPARTS = 223;
constexpr unsigned short CMD_PICKDEVICE = 224;
constexpr unsigned short CMD_PICKSYMBOL = 225;
constexpr unsigned short CMD_PICKTERMINAL = 226;
constexpr unsigned short CMD_PICKDEVICEPIN = 227;
constexpr unsigned short CMD_PICKPORT = 228;
constexpr unsigned short CMD_MODE = 256;
constexpr unsigned short CMD_PREVIEW = 260;
constexpr unsigned short CMD_BLOCKCOPY = 261;
constexpr unsigned short CMD_BLOCKMOVE = 262;
constexpr unsigned short CMD_BLOCKDELETE = 263;
constexpr unsigned short CMD_BLOCKROTATE = 264;
constexpr unsigned short CMD_ROTATEANTICLOCKWISE = 276;
constexpr unsigned short CMD_ROTATECLOCKWISE = 277;
constexpr unsigned short CMD_XMIRROR = 278;
constexpr unsigned short CMD_YMIRROR = 279;
constexpr unsigned short CMD_ROTATE280 = 280;
constexpr unsigned short CMD_ROTATE180 = 281;
constexpr unsigned short CMD_PRINT = 309;
constexpr unsigned short CMD_PRINTSETUP = 310;
constexpr unsigned short CMD_OUTPUTAREA = 311;
constexpr unsigned short CMD_PRINTERINFORMATION = 313;
constexpr unsigned short CMD_FALSEORIGIN = 322;
constexpr unsigned short CMD_XCURSOR = 325;
constexpr unsigned short CMD_TOOLBARS = 335;
constexpr unsigned short CMD_REDO = 337;
constexpr unsigned short CMD_CUT = 338;
constexpr unsigned short CMD_COPY = 339;
constexpr unsigned short CMD_PASTE = 340;
constexpr unsigned short CMD_SELECTALL = 341;
constexpr unsigned short CMD_CLEARSELECTION = 342;
constexpr unsigned short CMD_MODE369 = 369;
constexpr unsigned short CMD_REFRESH = 371;

// Ranges the module routes itself, before its table: object context commands (and 382), the
// program's indexed commands, the root sheets by number.
constexpr unsigned short CMD_OBJECTCONTEXT = 382;
constexpr unsigned short CMD_OBJECTFIRST = 384;
constexpr unsigned short CMD_OBJECTLOCKEDLAST = 415; // 384-415 refused while the design is locked
constexpr unsigned short CMD_OBJECTLAST = 447;
constexpr unsigned short CMD_INDEXEDFIRST = 448;
constexpr unsigned short CMD_INDEXEDLAST = 457;
constexpr unsigned short CMD_ROOTSHEETFIRST = 464; // root sheet 1
constexpr unsigned short CMD_ROOTSHEETLAST = 513;

// The selector page commands whose state the object selector decides; the one without a button.
constexpr unsigned short CMD_SELECTORFIRST = 289;
constexpr unsigned short CMD_SELECTORTIDY = 291;
constexpr unsigned short CMD_PACKAGEALLOCATION = 297;
constexpr unsigned short CMD_SELECTORLAST = CMD_PACKAGEALLOCATION;

// Flags of a row beside the editor base's: refused while a simulation runs, and on the master
// sheet.
constexpr unsigned long EDITCMDF_NOTSIMULATING = 0x200;
constexpr unsigned long EDITCMDF_NOTMASTER = 0x400;
// The undo frames a row opens: one that saves the current sheet, one that saves the design.
constexpr unsigned long EDITCMDF_SHEETFRAME = EDITCMDF_UNDO | UNDO_VIEW;
constexpr unsigned long EDITCMDF_DESIGNFRAME = EDITCMDF_UNDO | UNDO_DOCUMENT;

// The editing modes on the mode bar: selection (4096) to the 2D graphics modes (4128-4135).
constexpr unsigned short CMD_MODEFIRST = 4096;
// The modes offered on the master sheet as the mode bar's three masks (bit n of mask k: command
// CMD_MODEFIRST + 16 k + n): selection, text scripts and the eight 2D graphics modes.
constexpr unsigned short MASTERSHEETMODES[3] = { 0x0011, 0x0000, 0x00FF };
