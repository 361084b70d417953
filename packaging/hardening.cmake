# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening a distribution builds its packages with. A read-only
# relocation table bound at start costs only the link, so every optimised
# build has it. Checked string and memory functions and stack protection
# change every object, so they are for the package build:
#   cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DJPEGBATCH_HARDEN=ON
# Not under a sanitizer or the fuzzer, which bring their own checks;
# fortification needs the optimiser.
option(JPEGBATCH_HARDEN "Compile with the hardening flags of a Debian package build" OFF)
if(NOT JPEGBATCH_SANITIZE AND NOT JPEGBATCH_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  if(NOT APPLE AND NOT WIN32)
    add_link_options(LINKER:-z,relro,-z,now)
  endif()
  if(JPEGBATCH_HARDEN)
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  endif()
endif()
