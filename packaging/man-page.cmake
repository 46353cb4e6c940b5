# Turns one scdoc page into roff (OUT) and its gzip file (OUT.gz), dated DATE.
#   cmake -DSCDOC=... -DGZIP=... -DIN=page.scd -DOUT=page.1 -DDATE=YYYY-MM-DD -P man-page.cmake
execute_process(COMMAND ${SCDOC} INPUT_FILE ${IN} OUTPUT_VARIABLE roff
  ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scdoc failed on ${IN}: ${error}")
endif()
# The page carries the release's date, not the day it was built.
string(REGEX REPLACE "\n(\\.TH \"[^\"]*\" \"[^\"]*\") \"[^\"]*\"" "\n\\1 \"${DATE}\"" roff "${roff}")
file(WRITE ${OUT} "${roff}")
# -n: no name or time stamp inside, so that the same page gives the same bytes.
execute_process(COMMAND ${GZIP} -9 -n -c ${OUT} OUTPUT_FILE ${OUT}.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${OUT}")
endif()
