# The version the build is labelled with, in the manual page and the
# packages' names, and the commit's time, which the timestamps take.
#
# Both come from the commit that the tree is: in a clone, the commit checked
# out, as git tells it; in a tree that git archive made, "Download ZIP" or
# the source tarball, what git archive wrote below in its place (export-subst,
# in .gitattributes). The label is the release's, VERSION, where that commit
# is tagged vVERSION; otherwise a snapshot's, VERSION+N.gitDATE.TIME.HASH:
# N, the commits since the last release tag, as git describe counts them,
# or where no release tag comes before the commit, every commit of its
# history (a tree that git archive made cannot count those, and says 0);
# then the commit's time in UTC, YYYYMMDD.HHMMSS, and its abbreviated name.
# The count rises along the history, whatever the commits' times, so a
# descendant's label sorts after its ancestor's; every snapshot's sorts
# after the release and before the next, and names its commit. An RPM's
# version has it in Fedora's form for a snapshot,
# VERSION^N.DATE.TIMEgitHASH. A tree that neither git nor git archive made
# tells nothing, and is labelled VERSION+unknown. What the packaging gives
# as ODD_PAIR_VERSION, its own upstream version, comes first; but where it
# is the release's and the tree is known to be a snapshot, the configure
# stops, since the packages would claim to be the release.
#
# Sets odd_pair_version, odd_pair_rpm_version, commit_time where the commit
# is known, and commit_from_git where git told it; where git could not read
# the clone, git_status and git_error say why.

# The commit's time, its abbreviated name, and its description by the release
# tags: vVERSION where it is tagged so, vVERSION-N-gHASH after one, nothing
# where there is no tag.
set(archived_commit "$Format:%ct %h %(describe:tags,match=v[0-9]*)$")

execute_process(COMMAND git rev-parse --show-toplevel --git-path HEAD --symbolic-full-name HEAD
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_facts
                ERROR_VARIABLE git_error ERROR_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE git_status)
string(REPLACE "\n" ";" git_facts "${git_facts}")
list(POP_FRONT git_facts git_toplevel git_head git_branch)
set(in_a_clone FALSE)
if(git_status STREQUAL "0")
  file(REAL_PATH "${git_toplevel}" git_toplevel)
  file(REAL_PATH ${PROJECT_SOURCE_DIR} source_dir)
  # Not a tree unpacked inside some other clone.
  if(git_toplevel STREQUAL source_dir)
    set(in_a_clone TRUE)
  endif()
endif()

set(commit_from_git FALSE)
if(in_a_clone AND archived_commit MATCHES "^.Format:(.*).$")
  # The same facts, by the same format, from git log. Where the commit
  # changes, the configure runs again.
  set(commit_from_git TRUE)
  execute_process(COMMAND git log -1 --format=${CMAKE_MATCH_1} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${git_head})
  if(git_branch MATCHES "^refs/")
    execute_process(COMMAND git rev-parse --git-path ${git_branch} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE branch_file OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${branch_file})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${branch_file})
    endif()
  endif()
else()
  # Where git archive made the tree, the facts it wrote; in a repository
  # made of such a tree, they are still those of the commit it came from.
  set(commit "${archived_commit}")
endif()

set(odd_pair_version ${PROJECT_VERSION})
set(odd_pair_rpm_version ${PROJECT_VERSION})
if(commit MATCHES "^([0-9]+) ([0-9a-f]+) ?(.*)$")
  set(commit_time ${CMAKE_MATCH_1})
  set(commit_hash ${CMAKE_MATCH_2})
  set(description "${CMAKE_MATCH_3}")
  if(NOT description STREQUAL "v${PROJECT_VERSION}")
    set(commit_is_snapshot TRUE)
    if(description MATCHES "-([0-9]+)-g[0-9a-f]+$")
      set(commits_since ${CMAKE_MATCH_1})
    elseif(commit_from_git)
      execute_process(COMMAND git rev-list --count HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE commits_since OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    else()
      set(commits_since 0)
    endif()
    # CMake formats no time but the present or SOURCE_DATE_EPOCH's.
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
      set(given_epoch "$ENV{SOURCE_DATE_EPOCH}")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
    string(TIMESTAMP commit_utc "%Y%m%d.%H%M%S" UTC)
    if(DEFINED given_epoch)
      set(ENV{SOURCE_DATE_EPOCH} "${given_epoch}")
    else()
      unset(ENV{SOURCE_DATE_EPOCH})
    endif()
    set(odd_pair_version ${PROJECT_VERSION}+${commits_since}.git${commit_utc}.${commit_hash})
    set(odd_pair_rpm_version ${PROJECT_VERSION}^${commits_since}.${commit_utc}git${commit_hash})
  endif()
elseif(NOT ODD_PAIR_VERSION)
  set(odd_pair_version ${PROJECT_VERSION}+unknown)
  set(unknown ": neither git nor git archive tells which commit this tree is, so its version is not known")
endif()
if(ODD_PAIR_VERSION)
  if(commit_is_snapshot AND ODD_PAIR_VERSION STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "ODD_PAIR_VERSION is ${PROJECT_VERSION}, the release, but this tree is commit "
                        "${commit_hash}, its snapshot ${odd_pair_version}: build the packages from the "
                        "source tarball, which cmake --workflow --preset source makes of the commit")
  endif()
  set(odd_pair_version ${ODD_PAIR_VERSION})
endif()
message(STATUS "odd-pair ${odd_pair_version}${unknown}")
