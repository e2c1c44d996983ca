# Writes the machine-wide defaults file naming the bundled mosaics folder. Used when the build
# tree is configured and when the program is installed (where the prefix is only known then).
# In: ZELLORA_DEFAULTS_TEMPLATE, ZELLORA_DEFAULTS_OUTPUT, ZELLORA_MOSAICS_DIR.

# Texts of the file escape "\" and the double quote.
string(REPLACE "\\" "\\\\" ZELLORA_REG_MOSAICS_DIR "${ZELLORA_MOSAICS_DIR}/")
string(REPLACE "\"" "\\\"" ZELLORA_REG_MOSAICS_DIR "${ZELLORA_REG_MOSAICS_DIR}")
configure_file(${ZELLORA_DEFAULTS_TEMPLATE} ${ZELLORA_DEFAULTS_OUTPUT} @ONLY)
message(STATUS "Defaults: ${ZELLORA_DEFAULTS_OUTPUT}")
