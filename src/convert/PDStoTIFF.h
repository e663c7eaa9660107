#pragma once
// One call of the plot converter library: converts InputFileSpec (a LAS or PDS plot) into
// the TIFF file OutputFileSpec at Resolution dots per inch in CompressionType (1 none,
// 4 CCITT G4, 32773 PackBits). The library is loaded at run time from the converter folder
// and its routine PlotwiseConvert called with the input and output paths, four zeros, the
// resolution, the compression and three values it fills. A conversion succeeds when the
// routine reports no error and the file is there; otherwise failure() tells why.

#include <QString>

namespace qx {

struct ConversionFailure {
  int number = 0;
  QString text;
  // The library could not be loaded or lacks its routine: no file can be converted.
  bool converterMissing = false;
};

class PDStoTIFF {
 public:
  // Looks the converter folder up again (findConverterLibrary) and keeps it for the run.
  PDStoTIFF();
  // Uses the library in the given folder (ending in "/").
  explicit PDStoTIFF(const QString& converterFolder);

  QString InputFileSpec;
  QString OutputFileSpec;
  qint32 Resolution = 200;
  qint32 CompressionType = 1;
  bool TIFConverterAvailable() const { return available_; }

  bool Convert();
  const ConversionFailure& failure() const { return failure_; }

  // The message shown when the library cannot be used.
  static QString converterErrorText(const ConversionFailure& failure);
  static constexpr int kLibraryNotFound = 53;
  static constexpr int kEntryPointNotFound = 453;

 private:
  QString folder_;
  bool available_ = false;
  ConversionFailure failure_;
};

}  // namespace qx
