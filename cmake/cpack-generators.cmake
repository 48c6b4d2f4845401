# Read by CPack once for each generator. Every timestamp that it and the tools
# it runs write is SOURCE_DATE_EPOCH, and a zip's member times, which are
# local times, are UTC.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_ODD_PAIR_SOURCE_DATE_EPOCH})
set(ENV{TZ} UTC)
