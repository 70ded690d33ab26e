# Builds the C check against the installed library alone, with the flags its pkg-config file
# gives. Run as a test: cmake -DPREFIX= -DLIBDIR= -DC_COMPILER= -DC_FLAGS= -DSOURCE= -DOUTPUT= -P
set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
execute_process(COMMAND pkg-config --cflags --libs dorvak
  OUTPUT_VARIABLE package_flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "pkg-config finds no installed dorvak under ${PREFIX}")
endif()
separate_arguments(package_flags UNIX_COMMAND "${package_flags}")
separate_arguments(extra_flags UNIX_COMMAND "${C_FLAGS}")
execute_process(
  COMMAND ${C_COMPILER} -x c -std=c99 -Wall -Wextra -Werror ${extra_flags} ${SOURCE} ${package_flags}
          -Wl,-rpath,${PREFIX}/${LIBDIR} -o ${OUTPUT}
  RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "the C check does not build against the installed library")
endif()
