// The golden images' folder and the folder of failed comparisons' pictures.
#include "Tests/Support/GoldenImage.h"

std::string GoldenImageDirectory()
{
    return DEROZ_GOLDEN_IMAGE_DIR;
}

std::string GoldenFailureDirectory()
{
    return DEROZ_GOLDEN_FAILURE_DIR;
}
