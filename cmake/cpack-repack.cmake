# Run by CPack after each generator. CPack's tarball holds its members in
# directory order, owned by whoever made it, its top folder's mode set by the
# umask, so GNU tar makes it again from CPack's staging folder: sorted, owned
# by root, modes normalised, every time SOURCE_DATE_EPOCH.
# CPack's zip carries its maker's uid and gid, which strip-nondeterminism
# takes out.
function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(CPACK_GENERATOR STREQUAL "TGZ")
    run(${CPACK_ODD_PAIR_TAR} --create --file=${package}.tar --format=gnu --sort=name --owner=0
        --group=0 --numeric-owner --mode=u=rwX,go=rX --mtime=@$ENV{SOURCE_DATE_EPOCH}
        ${CPACK_PACKAGE_FILE_NAME})
    run(${CPACK_ODD_PAIR_GZIP} -9 --no-name --force ${package}.tar)
    file(RENAME ${package}.tar.gz ${package})
  elseif(CPACK_GENERATOR STREQUAL "ZIP")
    run(${CPACK_ODD_PAIR_STRIP_NONDETERMINISM} --timestamp=$ENV{SOURCE_DATE_EPOCH} ${package})
  endif()
endforeach()
