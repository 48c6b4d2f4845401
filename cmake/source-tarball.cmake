# Makes the release's source tarball, OUTPUT, from the commit checked out in
# SOURCE_DIR: every file under PREFIX, the same bytes from any clone. It
# refuses a clone whose tracked files differ from that commit, naming them,
# since the tarball would leave those changes out. Run by the target
# source_tarball (cmake --workflow --preset source):
#
#   cmake -D GIT=git -D SOURCE_DIR=. -D PREFIX=odd-pair-1.0.0/ -D OUTPUT=x.tar.gz -P cmake/source-tarball.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${GIT} status --porcelain --untracked-files=no WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE changed OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(changed)
  message(FATAL_ERROR "The source tarball holds the commit checked out, and these files differ "
                      "from it; commit the changes, or put them away, first:\n${changed}")
endif()
execute_process(COMMAND ${GIT} -c tar.umask=0022 archive --format=tar.gz --prefix=${PREFIX}
                        --output=${OUTPUT} HEAD
                WORKING_DIRECTORY ${SOURCE_DIR} COMMAND_ERROR_IS_FATAL ANY)
