#pragma once

// The settings forms of the schematic module: the design defaults' forms of the Template menu
// (colours, styles, text and junction dot defaults), the templates, the System menu's settings
// (sheet sizes, simulator options, the forms' text editor font, the key map, the default property
// definitions, the display options, the defaults restored) and the power rails. The module owns it and the
// table routes the commands to it; a form changes nothing when cancelled (0).

// The registry's section of the default simulator options.
constexpr const char* SIMULATOROPTIONS = "Simulator Options";

class ITAVIMODULE;

class TAVISETTINGSFORMS {
public:
    explicit TAVISETTINGSFORMS(ITAVIMODULE& module);
    ~TAVISETTINGSFORMS();
    TAVISETTINGSFORMS(const TAVISETTINGSFORMS&) = delete;
    TAVISETTINGSFORMS& operator=(const TAVISETTINGSFORMS&) = delete;

    // The design defaults' forms: the design's colours, default font and the master sheet's
    // rendering; the graph and trace colours; the graphic (162) or text (163) style table; the
    // defaults of new 2D text; the junction dots' size and shape.
    int cfg_escf();
    int cfg_gccf();
    int cfg_styles();
    int cfg_sgtf();
    int cfg_jdcf();
    // A template's styles applied to the design (the default sheet size kept), the design saved as
    // a template.
    int template_apply();
    int template_save();
    // The default template as the configuration load looks for it: every template folder before
    // the first that holds a readable "DEFAULT.DTF" is told as lacking it. 1 when one holds it.
    int locatedefaulttemplate();
    // The default simulator options edited and stored in the registry (104).
    int cfg_simoptions();
    // The six sheet sizes edited and the chosen one given to the current sheet (101); on the
    // master sheet, to every sheet when the user wants; over a graph window, to the graph's page.
    int cfg_sscf();
    // The font of the forms' multi-line edits (102), kept with the program's settings; the key map
    // of the module's command contexts (105).
    int cfg_texteditor();
    int cfg_keymap();
    // The default property definitions edited as text and saved (169), with the preference that
    // uses them.
    int cfg_propdefs();
    // The view's graphics mode, auto-pan, highlight animation and multisampling (106); the design
    // colours applied again on OK.
    int cfg_display();
    // Every preference back to its built-in value (107).
    int cfg_restoredefaults();
    // The power-rail dialog (railsform.h).
    int edit_powerrails();

private:
    // The view redrawn, when the window is up.
    void redrawview();

    ITAVIMODULE& module;
};
