// The schematic editor's table of edit commands: the row of each command id it runs, with the
// handler and the document states that refuse it. A row without a handler is a command the module
// knows but has not built yet: it is greyed wherever it shows, so that nothing offered does nothing.

#include "schematic/app/tavicommands.h"

#include "framework/libraries/libselector.h"
#include "schematic/app/clips/taviclips.h"
#include "schematic/app/designcommands/tavidesigncommands.h"
#include "schematic/app/graphcommands/tavigraphcommands.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/output/tavioutput.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/app/selectors/taviselectorpages.h"
#include "schematic/app/settings/tavisettingsforms.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tools/tavireportviewer.h"
#include "schematic/app/tools/tavitools.h"

namespace {

// Given only to undo and redo, making them the only rows that carry EDITCMDF_NOTSIMULATING. Unlike
// SHEETEDIT and DESIGNEDIT it has no frame flag.
constexpr unsigned long UNDO_NOTSIM = EDITCMDF_WRITES | EDITCMDF_NOTSIMULATING;
// Refused while read-only, run in an undo frame of the sheet or of the design.
constexpr unsigned long SHEETEDIT = EDITCMDF_WRITES | EDITCMDF_SHEETFRAME;
// Some rows give a frame flag alone, without EDITCMDF_WRITES: the block operations use
// EDITCMDF_SHEETFRAME and CMD_EXPORTCLIP uses EDITCMDF_DESIGNFRAME.
constexpr unsigned long DESIGNEDIT = EDITCMDF_WRITES | EDITCMDF_DESIGNFRAME;

} // namespace

// Each row pairs a command id with its handler and flags. TAVIAPP's own methods are wrapped in
// edithandler, while APPLNEDITOR's are listed bare. A routed row names the TAVIAPP member that
// holds a helper, and the helper's method to call. Many ids share one handler: the seven exports
// share file_export, and the eight turns and mirrors share blockrotate. Since the handlers shown
// take no arguments, they tell such ids apart only by the running command, as view_setsnap does.
// Flags of 0 add no write, frame or simulation refusal. The all-zero row closes the table, so new
// rows go before it.
const EDITCOMMAND TAVIAPP::commands[] = {
    // File.
    { CMD_IMPORTIMAGE,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::edit_importimage>),
        SHEETEDIT },
    { CMD_IMPORTCLIP, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::file_importclip>),
        DESIGNEDIT },
    { CMD_EXPORTCLIP, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::file_exportclip>),
        EDITCMDF_DESIGNFRAME },
    { CMD_EXPORTBITMAP, edithandler(&TAVIAPP::routed<&TAVIAPP::output, &TAVIOUTPUT::file_export>), 0 },
    { CMD_EXPORTMETAFILE, edithandler(&TAVIAPP::routed<&TAVIAPP::output, &TAVIOUTPUT::file_export>), 0 },
    { CMD_EXPORTDXF, edithandler(&TAVIAPP::routed<&TAVIAPP::output, &TAVIOUTPUT::file_export>), 0 },
    { CMD_EXPORTEPS, edithandler(&TAVIAPP::routed<&TAVIAPP::output, &TAVIOUTPUT::file_export>), 0 },
    { CMD_EXPORTPDF, edithandler(&TAVIAPP::routed<&TAVIAPP::output, &TAVIOUTPUT::file_export>), 0 },
    { CMD_EXPORTSVG, edithandler(&TAVIAPP::routed<&TAVIAPP::output, &TAVIOUTPUT::file_export>), 0 },
    { CMD_EXPORTVECTOR, edithandler(&TAVIAPP::routed<&TAVIAPP::output, &TAVIOUTPUT::file_export>), 0 },
    { CMD_PRINT, edithandler(&TAVIAPP::routed<&TAVIAPP::output, &TAVIOUTPUT::file_print>), 0 },
    { CMD_PRINTERINFORMATION,
        edithandler(&TAVIAPP::routed<&TAVIAPP::output, &TAVIOUTPUT::file_printerinformation>), 0 },
    { CMD_PRINTSETUP, &APPLNEDITOR::op_setup, 0 },
    { CMD_OUTPUTAREA, &APPLNEDITOR::op_setarea, 0 },
    // Edit.
    { EDITCMD_UNDO, &APPLNEDITOR::edit_undo, UNDO_NOTSIM },
    { CMD_REDO, &APPLNEDITOR::edit_undo, UNDO_NOTSIM },
    { CMD_FINDEDIT,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::edit_findedit>),
        EDITCMDF_WRITES | EDITCMDF_UNDO },
    { CMD_TIDY, edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::edit_tidy>),
        DESIGNEDIT },
    { CMD_SENDTOBACK,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::edit_order>), SHEETEDIT },
    { CMD_BRINGTOFRONT,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::edit_order>), SHEETEDIT },
    { CMD_SELECTALL,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::edit_selection>), 0 },
    { CMD_CLEARSELECTION,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::edit_selection>), 0 },
    { CMD_NOTHINGTOEDIT,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::edit_nothing>), 0 },
    { CMD_CUT, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::copytoclipboard>), SHEETEDIT },
    { CMD_COPY, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::copytoclipboard>), 0 },
    { CMD_PASTE, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::pastefromclipboard>), SHEETEDIT },
    { CMD_ALIGN, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::edit_align>), SHEETEDIT },
    // View.
    { EDITCMD_REDRAW, &APPLNEDITOR::view_redraw, 0 },
    { EDITCMD_GRID, &APPLNEDITOR::view_grid, 0 },
    { CMD_FALSEORIGIN, &APPLNEDITOR::view_origin, 0 },
    { CMD_XCURSOR, &APPLNEDITOR::view_xcursor, 0 },
    { EDITCMD_SNAP, edithandler(&TAVIAPP::view_setsnap), 0 },
    { EDITCMD_ZOOMCENTRE, &APPLNEDITOR::view_zoom, 0 },
    { EDITCMD_ZOOMIN, &APPLNEDITOR::view_zoom, 0 },
    { EDITCMD_ZOOMOUT, &APPLNEDITOR::view_zoom, 0 },
    { EDITCMD_ZOOMALL, &APPLNEDITOR::view_zoom, 0 },
    { EDITCMD_ZOOMAREA, &APPLNEDITOR::view_zoom, 0 },
    { CMD_TOOLBARS, &APPLNEDITOR::view_toolbars, 0 },
    // Tool.
    { CMD_AUTOROUTER, edithandler(&TAVIAPP::tool_autorouter), 0 },
    { CMD_PROPERTYTOOL, edithandler(&TAVIAPP::routed<&TAVIAPP::tools, &TAVITOOLS::tool_propertytool>),
        EDITCMDF_WRITES | EDITCMDF_UNDO },
    { CMD_SEARCHANDTAG, edithandler(&TAVIAPP::routed<&TAVIAPP::tools, &TAVITOOLS::tool_searchtag>), 0 },
    { CMD_SEARCHANDTAG2, edithandler(&TAVIAPP::routed<&TAVIAPP::tools, &TAVITOOLS::tool_searchtag>), 0 },
    { CMD_SEARCHANDTAG3, edithandler(&TAVIAPP::routed<&TAVIAPP::tools, &TAVITOOLS::tool_searchtag>), 0 },
    { CMD_ANNOTATOR, edithandler(&TAVIAPP::routed<&TAVIAPP::tools, &TAVITOOLS::tool_annotator>), DESIGNEDIT },
    { CMD_ASCIIIMPORT, edithandler(&TAVIAPP::routed<&TAVIAPP::tools, &TAVITOOLS::tool_adiimport>),
        DESIGNEDIT },
    { CMD_ERC, edithandler(&TAVIAPP::routed<&TAVIAPP::tools, &TAVITOOLS::tool_erc>), 0 },
    { CMD_NETLISTCOMPILER, edithandler(&TAVIAPP::routed<&TAVIAPP::tools, &TAVITOOLS::tool_netlistcompiler>),
        0 },
    { CMD_MODELCOMPILER, edithandler(&TAVIAPP::routed<&TAVIAPP::tools, &TAVITOOLS::tool_modelcompiler>), 0 },
    // Design.
    { CMD_DESIGNPROPERTIES,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::dsn_editdesign>),
        DESIGNEDIT },
    { CMD_SHEETPROPERTIES,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::dsn_editsheet>),
        DESIGNEDIT | EDITCMDF_NOTMASTER },
    { CMD_DESIGNNOTES,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::dsn_notes>), DESIGNEDIT },
    { CMD_NEWSHEET,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::dsn_newsheet>),
        DESIGNEDIT },
    { CMD_REMOVESHEET,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::dsn_removesheet>),
        DESIGNEDIT | EDITCMDF_NOTMASTER },
    { CMD_GOTOSHEET,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::dsn_gotosheet>), 0 },
    { CMD_EXITTOPARENT,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::dsn_parentsheet>), 0 },
    // 74, 75 and the root-sheet variants share one handler; the dispatcher finds the variants
    // through 74 and 75, iscommandvalid through their own rows.
    { CMD_PREVIOUSSHEET,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::dsn_stepsheet>), 0 },
    { CMD_NEXTSHEET,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::dsn_stepsheet>), 0 },
    { CMD_PREVIOUSROOTSHEET,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::dsn_stepsheet>), 0 },
    { CMD_NEXTROOTSHEET,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::dsn_stepsheet>), 0 },
    { CMD_POWERRAILS,
        edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::edit_powerrails>),
        DESIGNEDIT },
    // Graph.
    { CMD_EDITGRAPH, edithandler(&TAVIAPP::routed<&TAVIAPP::graphcommands, &TAVIGRAPHCOMMANDS::graph_edit>),
        SHEETEDIT },
    { CMD_ADDTRACES,
        edithandler(&TAVIAPP::routed<&TAVIAPP::graphcommands, &TAVIGRAPHCOMMANDS::graph_addtraces>),
        SHEETEDIT },
    { CMD_SIMULATEGRAPH, edithandler(&TAVIAPP::routed<&TAVIAPP::simrun, &TAVIRUN::graph_simulate>),
        SHEETEDIT },
    { CMD_CLEARGRAPHDATA,
        edithandler(&TAVIAPP::routed<&TAVIAPP::graphcommands, &TAVIGRAPHCOMMANDS::graph_clear>), SHEETEDIT },
    { CMD_SIMULATIONLOG,
        edithandler(&TAVIAPP::routed<&TAVIAPP::graphcommands, &TAVIGRAPHCOMMANDS::graph_viewlog>), 0 },
    { CMD_EXPORTGRAPHDATA,
        edithandler(&TAVIAPP::routed<&TAVIAPP::graphcommands, &TAVIGRAPHCOMMANDS::graph_export>), 0 },
    { CMD_SIMULATEGRAPH2, edithandler(&TAVIAPP::routed<&TAVIAPP::simrun, &TAVIRUN::graph_simulate>), 0 },
    { CMD_SIMULATEDESIGN, edithandler(&TAVIAPP::routed<&TAVIAPP::simrun, &TAVIRUN::graph_simulate>), 0 },
    { CMD_VERIFYGRAPHS, edithandler(&TAVIAPP::routed<&TAVIAPP::simrun, &TAVIRUN::graph_verify>), DESIGNEDIT },
    { CMD_VERIFYFILES, edithandler(&TAVIAPP::routed<&TAVIAPP::simrun, &TAVIRUN::graph_verifyfiles>),
        DESIGNEDIT },
    // Library.
    { CMD_PICKPARTS, edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_pick>),
        DESIGNEDIT },
    { CMD_PICKDEVICE, edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_pick>),
        DESIGNEDIT },
    { CMD_PICKSYMBOL, edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_pick>),
        DESIGNEDIT },
    { CMD_PICKTERMINAL, edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_pick>),
        DESIGNEDIT },
    { CMD_PICKDEVICEPIN, edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_pick>),
        DESIGNEDIT },
    { CMD_PICKPORT, edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_pick>),
        DESIGNEDIT },
    { CMD_QUICKPICK, edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_quickpick>),
        DESIGNEDIT },
    { CMD_MAKEDEVICE,
        edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_makedevice>),
        DESIGNEDIT },
    { CMD_MAKESYMBOL,
        edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_makesymbol>),
        DESIGNEDIT },
    { CMD_PACKAGINGTOOL,
        edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_packagetagged>),
        DESIGNEDIT },
    { CMD_PLACELIBRARY,
        edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_placelibrary>), 0 },
    { CMD_MANAGECHANGES,
        edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_managechanges>),
        DESIGNEDIT },
    { CMD_LIBRARYMANAGER,
        edithandler(&TAVIAPP::routed<&TAVIAPP::selectorpages, &TAVISELECTORPAGES::lib_manager>), DESIGNEDIT },
    { CMD_IMPORTPARTS,
        edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_importparts>),
        DESIGNEDIT },
    { CMD_DECOMPOSE, edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_decompose>),
        SHEETEDIT },
    { CMD_COMPILETOLIBRARY,
        edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_compiletolibrary>), 0 },
    { CMD_VERIFYPACKAGINGS,
        edithandler(&TAVIAPP::routed<&TAVIAPP::librarytools, &TAVILIBRARYTOOLS::lib_verifypackagings>), 0 },
    // Template.
    { CMD_MASTERSHEET,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::dsn_mastersheet>), 0 },
    { CMD_DESIGNCOLOURS, edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::cfg_escf>),
        DESIGNEDIT },
    { CMD_GRAPHCOLOURS, edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::cfg_gccf>),
        DESIGNEDIT },
    { CMD_GRAPHICSTYLES,
        edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::cfg_styles>), DESIGNEDIT },
    { CMD_TEXTSTYLES, edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::cfg_styles>),
        DESIGNEDIT },
    { CMD_DOTSTYLE, edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::cfg_jdcf>),
        DESIGNEDIT },
    { CMD_APPLYTEMPLATE,
        edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::template_apply>),
        DESIGNEDIT },
    { CMD_GRAPHICSDEFAULTS,
        edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::cfg_sgtf>), 0 },
    { CMD_SAVETEMPLATE,
        edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::template_save>), 0 },
    // System.
    { CMD_TEXTVIEWER,
        edithandler(&TAVIAPP::routed<&TAVIAPP::reportviewer, &TAVIREPORTVIEWER::edit_textviewer>), 0 },
    { CMD_SHEETSIZES, edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::cfg_sscf>),
        DESIGNEDIT },
    { CMD_ANIMATIONOPTIONS, edithandler(&TAVIAPP::routed<&TAVIAPP::simrun, &TAVIRUN::cfg_animate>),
        DESIGNEDIT },
    { CMD_TEXTEDITOR,
        edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::cfg_texteditor>), 0 },
    { CMD_SIMULATIONOPTIONS,
        edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::cfg_simoptions>), 0 },
    { CMD_KEYBOARDMAPPING,
        edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::cfg_keymap>), 0 },
    { CMD_DISPLAYOPTIONS,
        edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::cfg_display>), 0 },
    { CMD_RESTOREDEFAULTS,
        edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::cfg_restoredefaults>), 0 },
    { CMD_PROPERTYDEFINITIONS,
        edithandler(&TAVIAPP::routed<&TAVIAPP::settingsforms, &TAVISETTINGSFORMS::cfg_propdefs>), 0 },
    // Help.
    { CMD_HELP, edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::help_open>), 0 },
    { CMD_SIMULATIONHELP,
        edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::help_open>), 0 },
    { CMD_MODELHELP, edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::help_open>),
        0 },
    { CMD_HELP116, edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::help_open>),
        0 },
    { CMD_TUTORIAL, edithandler(&TAVIAPP::routed<&TAVIAPP::designcommands, &TAVIDESIGNCOMMANDS::help_open>),
        0 },
    // Without a menu: block operations and turns of the tagged objects, the actuator keys.
    { CMD_BLOCKCOPY, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::blockcopy>),
        EDITCMDF_SHEETFRAME },
    { CMD_BLOCKMOVE, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::blockmove>),
        EDITCMDF_SHEETFRAME },
    { CMD_BLOCKDELETE, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::blockdelete>),
        EDITCMDF_SHEETFRAME },
    { CMD_BLOCKROTATE, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::blockrotate>),
        EDITCMDF_SHEETFRAME },
    { CMD_ROTATEANTICLOCKWISE, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::blockrotate>),
        EDITCMDF_SHEETFRAME },
    { CMD_ROTATECLOCKWISE, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::blockrotate>),
        EDITCMDF_SHEETFRAME },
    { CMD_XMIRROR, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::blockrotate>),
        EDITCMDF_SHEETFRAME },
    { CMD_YMIRROR, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::blockrotate>),
        EDITCMDF_SHEETFRAME },
    { CMD_ROTATE280, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::blockrotate>),
        EDITCMDF_SHEETFRAME },
    { CMD_ROTATE180, edithandler(&TAVIAPP::routed<&TAVIAPP::clips, &TAVICLIPS::blockrotate>),
        EDITCMDF_SHEETFRAME },
    { CMD_ACTUATORKEY, edithandler(&TAVIAPP::routed<&TAVIAPP::simrun, &TAVIRUN::actuatorkey>), 0 },
    // The editor base's steps.
    { CMD_MODE, &APPLNEDITOR::editor_mode, 0 },
    { CMD_MODE369, &APPLNEDITOR::editor_mode, 0 },
    { CMD_REFRESH, &APPLNEDITOR::editor_refresh, 0 },
    { CMD_PREVIEW, edithandler(&TAVIAPP::runpreview), EDITCMDF_WRITES | EDITCMDF_UNDO },
    { 0, nullptr, 0 },
};

// Run for EDITCMD_SNAP. It reads the running command from editstatus instead of a parameter, and
// returns whatever the base's view_snap returns.
int TAVIAPP::view_setsnap()
{
    // Shifting right by 12 drops the low twelve bits of the command word, so the snap index is
    // what sits above them. For example, 0x2015 >> 12 gives 2. The index is stored before
    // view_snap is called.
    editstatus.snapindex = editstatus.command >> 12;
    return view_snap();
}

// Run for CMD_AUTOROUTER, whose flags are 0, so it is neither refused while read-only nor run in
// an undo frame. It only flips the autorouter flag held by the application.
int TAVIAPP::tool_autorouter()
{
    // The menu item only shows the word, so that the menu and the tool bar's button flip it alike.
    autorouter = !autorouter;
    // 1 for either new state.
    return 1;
}

// Run for CMD_PREVIEW, which carries EDITCMDF_WRITES | EDITCMDF_UNDO like CMD_FINDEDIT and
// CMD_PROPERTYTOOL.
int TAVIAPP::runpreview()
{
    // previewhandler is a pointer to a TAVIAPP member function, called on this object. While it is
    // null the command does nothing.
    if (previewhandler)
        (this->*previewhandler)();
    // 1 whether or not a handler ran; the handler's own answer is discarded.
    return 1;
}
