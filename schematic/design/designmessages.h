#pragma once

// The texts the design's files and sheets report, by the numbers of the module's message table.

constexpr const char* MSG_RELOADFAILED = "Failed to reload backup data."; // 9225
constexpr const char* MSG_CIRCUITCORRUPT = "Circuit file is corrupt."; // 9226
constexpr const char* MSG_NOEXTERNALFILE = "Cannot open external file '%s'."; // 9227
constexpr const char* MSG_READONLY = "File '%s' is marked as read only and cannot be saved.\n\nYou may wish to either "
                                     "change the permissions on the file or save the currently\nmodified file under a "
                                     "different name."; // 9229
constexpr const char* MSG_CANNOTCREATE = "Could not open new file '%s'."; // 9232
constexpr const char* MSG_DISKFULL = "Filing error... disk may be full."; // 9233
constexpr const char* MSG_NEWDESIGN = "New design file: '%s'."; // 9234
constexpr const char* MSG_NOTADESIGN = "File '%s' is corrupt or not a TAVI schematic file."; // 9235
constexpr const char* MSG_TOOOLD = "File '%s' is too old for this version of TAVI - use appropriate converter.\nConverter "
                                   "files can be found on the system CD or on the Support Files section of the "
                                   "website.\n"; // 9236
constexpr const char* MSG_TOONEW = "File '%s' has a later version than this copy of TAVI.\nIn order to load to this file "
                                   "you must have the same or later version of Corvane than that\nwith which the file "
                                   "was originally designed. Information on the version of Corvane you are\nrunning is "
                                   "available via the 'Help' Menu under the 'About TAVI' command."; // 9237
constexpr const char* MSG_LOADFAILED = "Failed to load design file '%s'."; // 9239
constexpr const char* MSG_NOCONVERTER = "Cannot load file converter (Error=%08lXh):\n '%s'."; // 9240
constexpr const char* MSG_CONVERTERENTRIES = "Cannot locate functions in DLL: %s\n\nConversion aborted."; // 9241
constexpr const char* MSG_CONVERSIONFAILED = "Conversion failed:\n\n%s"; // 9242
constexpr const char* MSG_RECURSIVECIRCUIT = "Sheet instance '%s' is recursively defined in terms of circuit "
                                             "'%s'.\nAn empty child circuit will be created instead."; // 9243
constexpr const char* MSG_BADOBJECTRECORD = "Bad object record - circuit data lost."; // 9244
constexpr const char* MSG_NOSECTION = "Could not open Section File '%s'."; // 9224
constexpr const char* MSG_CONVERTING = "Converting TAVI %d.%02d design using '%s'."; // 9222
constexpr const char* MSG_CONVERTED = "Conversion completed."; // 9223
constexpr const char* MSG_LASTSHEET = "Cannot remove last sheet or a non-root sheet from the design."; // 8463
constexpr const char* MSG_NOCHILDSHEET = "The object under the mouse doesn't have a have sub-sheet!"; // 12289
constexpr const char* MSG_ATROOT = "Cannot exit sheet - already at root level!"; // 12290
constexpr const char* MSG_REDOQUESTION = "Redo previous action on the schematic?"; // 9252
constexpr const char* MSG_UNDOQUESTION = "Undo previous action on the schematic?"; // 9253
constexpr const char* MSG_CANNOTOPEN = "Cannot open file '%s'!\n"; // 11266
