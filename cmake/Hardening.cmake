# Optimised builds are hardened the way Debian builds its packages: a stack protector, checked
# copies of the C library's buffer functions, stack clash and control-flow protection, a
# position-independent executable, and relocations made read-only after binding them all at
# start-up. Every build has Debian's warnings about format strings and build dates, and optimised
# ones its mapping of the source folder, so that the folder a build ran in shows nowhere in what
# it makes. A flag is used only where the compiler takes it, so the Windows cross-build keeps
# those that apply there; the linker's ELF options are for Linux alone.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

set(MIRROR_GRAY_OPTIMISED "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")

# mirror_gray_harden(FLAG): compiles optimised code with FLAG when the compiler has it, and links
# with it too, since some (the stack protector on MinGW) bring their runtime in at link time.
function(mirror_gray_harden flag)
  string(MAKE_C_IDENTIFIER "MIRROR_GRAY_CXX_HAS${flag}" available)
  check_cxx_compiler_flag(${flag} ${available})
  if(${available})
    add_compile_options("$<${MIRROR_GRAY_OPTIMISED}:${flag}>")
    add_link_options("$<${MIRROR_GRAY_OPTIMISED}:${flag}>")
  endif()
endfunction()

# mirror_gray_compile_with([OPTIMISED] FLAG...): compiles with the FLAGs, which only make sense
# together, when the compiler has them; in every build or, with OPTIMISED, in the optimised ones.
function(mirror_gray_compile_with)
  cmake_parse_arguments(PARSE_ARGV 0 arg "OPTIMISED" "" "")
  list(JOIN arg_UNPARSED_ARGUMENTS " " flags)
  string(MAKE_C_IDENTIFIER "MIRROR_GRAY_CXX_HAS ${flags}" available)
  check_cxx_compiler_flag("${flags}" ${available})
  if(${available} AND arg_OPTIMISED)
    add_compile_options("$<${MIRROR_GRAY_OPTIMISED}:${arg_UNPARSED_ARGUMENTS}>")
  elseif(${available})
    add_compile_options(${arg_UNPARSED_ARGUMENTS})
  endif()
endfunction()

mirror_gray_compile_with(-Wformat -Werror=format-security)
mirror_gray_compile_with(-Wdate-time)
# __FILE__ and the debug information name files from the top of the source tree, as Debian's
# reproducible builds do.
mirror_gray_compile_with(OPTIMISED -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)

mirror_gray_harden(-fstack-protector-strong)
mirror_gray_harden(-fstack-clash-protection)
mirror_gray_harden(-fcf-protection)
# A compiler that fortifies by default may pick another level; this one is Debian's.
add_compile_options("$<${MIRROR_GRAY_OPTIMISED}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")

if(NOT WIN32)
  # Qt's targets add -fPIC after these options, which also makes a position-independent
  # executable; the rest of the code is compiled for one.
  mirror_gray_harden(-fPIE)
  check_linker_flag(CXX "-pie" MIRROR_GRAY_LINKER_HAS_PIE)
  if(MIRROR_GRAY_LINKER_HAS_PIE)
    add_link_options("$<$<AND:${MIRROR_GRAY_OPTIMISED},$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>>:-pie>")
  endif()
  check_linker_flag(CXX "LINKER:-z,relro,-z,now" MIRROR_GRAY_LINKER_HAS_RELRO_NOW)
  if(MIRROR_GRAY_LINKER_HAS_RELRO_NOW)
    add_link_options("$<${MIRROR_GRAY_OPTIMISED}:LINKER:-z,relro,-z,now>")
  endif()
endif()
