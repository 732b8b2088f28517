#pragma once

// Ids of the schematic module's messages and strings (resources/tavi/messages.rc).

// Why a command was refused.
constexpr unsigned long MSG_SIMULATIONRUNNING = 14851;
constexpr unsigned long MSG_LAYOUTUNSAVED = 14852;
constexpr unsigned long MSG_DESIGNREADONLY = 14853;

// The selector pages' commands.
constexpr unsigned long MSG_TIDYDEVICES = 8474;
constexpr unsigned long MSG_DEVICEINUSE = 8475;
constexpr unsigned long MSG_REMOVEDEVICE = 8476;
constexpr unsigned long MSG_TIDYSYMBOLS = 8477;
constexpr unsigned long MSG_SYMBOLINUSE = 8478;
constexpr unsigned long MSG_REMOVESYMBOL = 8479;
constexpr unsigned long MSG_SYSTEMSTYLE = 8480;
constexpr unsigned long MSG_STYLEINUSE = 8481;
constexpr unsigned long MSG_SYSTEMSYMBOL = 8483;
constexpr unsigned long MSG_UPDATEDEVICE = 8469;
constexpr unsigned long MSG_UPDATESYMBOL = 8470;
// A library pick of a newer version of a placed device or symbol (name and both creation dates).
constexpr unsigned long MSG_PICKEDNEWERDEVICE = 15365;
constexpr unsigned long MSG_PICKEDNEWERSYMBOL = 15366;
constexpr unsigned long STR_RELOADINGLIBRARIES = 15488;

// The edit and design commands.
constexpr unsigned long MSG_PERFORMINGTIDY = 8452;
constexpr unsigned long MSG_CANNOTREMOVESHEET = 8463;
constexpr unsigned long MSG_CONFIRMTIDY = 8466;
constexpr unsigned long MSG_REMOVESHEET = 8468;
constexpr unsigned long MSG_CANNOTOPENIMAGE = 8471;
constexpr unsigned long MSG_NOTHINGTOEDIT = 8473;
constexpr unsigned long MSG_NOTEXTTOVIEW = 15873;

// The Tools commands.
constexpr unsigned long MSG_PERFORMINGANNOTATION = 8454;
constexpr unsigned long MSG_PERFORMINGADI = 8455;
constexpr unsigned long MSG_PERFORMINGERC = 8457;
constexpr unsigned long MSG_COMPILINGNETLIST = 8458;
constexpr unsigned long MSG_COMPILINGMODEL = 8459;
constexpr unsigned long MSG_NETFORMATMISSING = 8460;
constexpr unsigned long MSG_ADINOTFOUND = 8465;

// The settings commands.
constexpr unsigned long MSG_SIMOPTIONSSTORED = 8962;
constexpr unsigned long MSG_SIMOPTIONSNOTSTORED = 8966;
constexpr unsigned long MSG_RESIZEALLSHEETS = 8967;
constexpr unsigned long MSG_PROPDEFSSAVED = 8968;
constexpr unsigned long MSG_PROPDEFSNOTSAVED = 8969;
constexpr unsigned long MSG_PROPDEFSUNREADABLE = 8970;

// The Graph commands.
constexpr unsigned long MSG_EXPORTINGDATA = 9474;
constexpr unsigned long MSG_GRAPHHASNOLOG = 9729;
constexpr unsigned long MSG_CANNOTWRITEDATA = 9730;
constexpr unsigned long MSG_QUICKADDPROBES = 9731;
constexpr unsigned long MSG_RESIMULATE = 9732;
constexpr unsigned long MSG_CLEARRESULTS = 9733;

// The clipboard.
constexpr unsigned long MSG_SHEETCOPIED = 12036;

// Captions and status texts (the string table).
constexpr unsigned long STR_ANIMATING = 12644;
constexpr unsigned long STR_MASTERSHEET = 12647;
constexpr unsigned long STR_SCHEMATICDESIGN = 9357;

// Printing and exports.
constexpr unsigned long MSG_OUTPUTABORTED = 14339;
constexpr unsigned long MSG_NOCURRENTGRAPH = 14340;
constexpr unsigned long MSG_DISKFULL = 14341;
constexpr unsigned long MSG_OUTPUTFAILED = 14342;
constexpr unsigned long MSG_MIXEDSHEETSIZES = 16129;

// Make Device and the device store.
constexpr unsigned long MSG_DEVICELIBRARYERROR = 10247;
constexpr unsigned long MSG_REPLACEDEVICE = 10277;
// The library tools and the module's command line.
constexpr unsigned long MSG_LIBRARYCOMPILED = 9985;
constexpr unsigned long MSG_AUTOPLACING = 9986;
constexpr unsigned long MSG_SYMBOLLIBRARIESREADONLY = 9989;
constexpr unsigned long MSG_NOSYMBOLPRIMITIVES = 9990;
constexpr unsigned long MSG_SYMBOLLIBRARYERROR = 9997;
constexpr unsigned long MSG_DECOMPOSEMANY = 9998;
constexpr unsigned long MSG_DEVICELIBRARIESREADONLY = 9993;
constexpr unsigned long MSG_CANNOTOPENMODEL = 9995;
constexpr unsigned long MSG_CANNOTOPENLIBRARY = 15363;
constexpr unsigned long MSG_BADCOMMANDLINE = 15364;
