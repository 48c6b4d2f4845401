# Run by CPack after each generator. CPack's archives depend on who makes
# them and where: the tarball's and the zip's members are in directory order
# and keep their owner, the zip's carry extra times, and the folder that holds
# them takes its mode from the umask. So both are made again from CPack's
# staging folder, sorted, owned by root, with modes normalised and every time
# SOURCE_DATE_EPOCH. The .deb is made again by dpkg-deb, with the
# Installed-Size that dpkg computes: CPack's counts each directory's own size,
# which differs from one file system to another.
set(epoch $ENV{SOURCE_DATE_EPOCH})
set(normal_modes u=rwX,go=rX)

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(CPACK_GENERATOR STREQUAL "TGZ")
    run(${CPACK_ODD_PAIR_TAR} --create --file=${package}.tar --format=gnu --sort=name --owner=0
        --group=0 --numeric-owner --mode=${normal_modes} --mtime=@${epoch} ${CPACK_PACKAGE_FILE_NAME})
    run(${CPACK_ODD_PAIR_GZIP} -9 --no-name --force ${package}.tar)
    file(RENAME ${package}.tar.gz ${package})
  elseif(CPACK_GENERATOR STREQUAL "ZIP")
    # zip takes each member's mode and time from the file itself; -X leaves
    # out the owner and the extra times.
    file(GLOB_RECURSE members LIST_DIRECTORIES true RELATIVE ${CPACK_TOPLEVEL_DIRECTORY}
         ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}/*)
    list(APPEND members ${CPACK_PACKAGE_FILE_NAME})
    list(SORT members)
    run(chmod ${normal_modes} ${members})
    run(touch -h -d @${epoch} ${members})
    file(REMOVE ${package})
    run(${CPACK_ODD_PAIR_ZIP} -q -X -9 ${package} ${members})
  elseif(CPACK_GENERATOR STREQUAL "DEB")
    set(tree ${CPACK_TOPLEVEL_DIRECTORY}/repack)
    file(REMOVE_RECURSE ${tree})
    run(${CPACK_ODD_PAIR_DPKG_DEB} --raw-extract ${package} ${tree})
    run(chmod -R ${normal_modes} ${tree})
    # dpkg's count: each file's size in KiB, rounded up, and 1 for each
    # directory.
    file(GLOB_RECURSE entries LIST_DIRECTORIES true ${tree}/*)
    set(kib 0)
    foreach(entry IN LISTS entries)
      if(entry MATCHES "^${tree}/DEBIAN(/|$)")
        continue()
      elseif(IS_DIRECTORY ${entry})
        math(EXPR kib "${kib} + 1")
      else()
        file(SIZE ${entry} bytes)
        math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
      endif()
    endforeach()
    file(READ ${tree}/DEBIAN/control control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
    file(WRITE ${tree}/DEBIAN/control "${control}")
    run(${CPACK_ODD_PAIR_DPKG_DEB} --root-owner-group -Zgzip -z9 --build ${tree} ${package})
  endif()
endforeach()
