#pragma once

// The ids of the program's own commands, as its command table runs them and its toolbar, menus,
// project, wizards and home page send them. A command's argument (a recent project's index, a
// module's number) rides in the bits above its low 12: CMD_MRUFILE | index << 12.
// Callers: the command table and the global toolbar (shell/main), the project (shell/project), the
// wizards (shell/wizards), the home page (shell/startup).

enum VKTCOMMAND : unsigned short {
    CMD_EXIT = 315,
    CMD_MODULE = 319,
    CMD_LAYOUTCOMMAND = 352,
    CMD_MRUFILE = 373,
    CMD_NEWPROJECT = 512,
    CMD_IMPORTLEGACY = 513,
    CMD_OPENPROJECT = 514,
    CMD_OPENSAMPLE = 515,
    CMD_SAVEPROJECT = 516,
    CMD_SAVEPROJECTAS = 517,
    CMD_CLOSEPROJECT = 518,
    CMD_EXPLORE = 519,
    CMD_DESCRIPTION = 520,
    CMD_NEWFLOWCHART = 523,
    CMD_IMPORTECAD = 524,
    CMD_SETTINGS = 528,
    CMD_SAMPLE = 536,
    CMD_HELP = 544,
    CMD_ABOUT = 545,
    CMD_ABOUTQT = 546,
    CMD_SIMULATION = 564,
    CMD_VARIANT = 593,
    CMD_BOARD = 594,
};

// The program's string of its release line, shown by the about box and the home page.
constexpr unsigned long STR_RELEASE = 133;
