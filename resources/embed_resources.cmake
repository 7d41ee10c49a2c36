# Writes OUTPUT: a C++ file holding every file of FILES as a byte array, typed by its folder.
set(type_strings STRINGTABLE)
set(type_dialogs DIALOG)
set(type_accelerators ACCELERATORS)
set(type_bitmaps BITMAP)
set(type_icons ICON)
set(arrays "")
set(entries "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(folder ${file} DIRECTORY)
  get_filename_component(folder ${folder} NAME)
  get_filename_component(name ${file} NAME_WE)
  set(type ${type_${folder}})
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char kResource${index}[] = {${bytes}0};\n")
  string(APPEND entries "    {\"${type}\", \"${name}\", kResource${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new
"// Generated from the files of resources/; do not edit.\n"
"#include \"resources/program_resources.h\"\n\n"
"namespace {\n${arrays}\n"
"const qorwin::ResourceEntry kEntries[] = {\n${entries}    {nullptr, nullptr, nullptr, 0}};\n"
"}  // namespace\n\n"
"namespace tarvolk {\n"
"std::span<const qorwin::ResourceEntry> ProgramResources() {\n"
"  return {kEntries, static_cast<size_t>(${index})};\n"
"}\n"
"}  // namespace tarvolk\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
