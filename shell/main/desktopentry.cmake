# vkt_write_desktop_entry(PROGRAM RESOURCES OUTPUT): writes the desktop entry that starts PROGRAM
# with the file opened (from RESOURCES/desktop/vkt.desktop.in) to OUTPUT. The program's path is one
# quoted argument of the entry's Exec line: the quoting escapes come first, then the string escape
# of every backslash, and a percent sign is doubled.
function(vkt_write_desktop_entry program resources output)
  set(VKT_PROGRAM "${program}")
  string(REPLACE "\\" "\\\\\\\\" VKT_PROGRAM "${VKT_PROGRAM}")
  foreach(special "\"" "`" "$")
    string(REPLACE "${special}" "\\\\${special}" VKT_PROGRAM "${VKT_PROGRAM}")
  endforeach()
  string(REPLACE "%" "%%" VKT_PROGRAM "${VKT_PROGRAM}")
  configure_file("${resources}/desktop/vkt.desktop.in" "${output}" @ONLY)
endfunction()
