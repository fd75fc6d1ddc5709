// The Japanese face in the browser: IPAPGothic, fetched from beside the page.
#include "platform/Errors.h"
#include "platform/FontEngine.h"
#include "platform/Files.h"

namespace plat {

const std::string& JapaneseFontFile() {
  static const std::string file = "/ipagp.woff2";
  if (!IsRegularFile(file)) throw Error("No Japanese font: ipagp.woff2 is missing beside the page");
  return file;
}

}  // namespace plat
