<?xml version="1.0" encoding="UTF-8"?>
<!-- SPDX-License-Identifier: MIT -->
<!-- One message (SOAP 1.1 or 1.2 envelope, or a bare message element) as
     validate.sh checks it: a check document (check.xsd) holding its header
     blocks and Body children, each with the namespaces in scope on it, or an
     outcome that needs no schema: a SOAP Fault (not validated) or an envelope
     the validator refuses by itself. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:vc="urn:x-vesk:schema-check">
  <xsl:output method="xml" encoding="UTF-8" omit-xml-declaration="yes"/>

  <xsl:variable name="soap11" select="'http://schemas.xmlsoap.org/soap/envelope/'"/>
  <xsl:variable name="soap12" select="'http://www.w3.org/2003/05/soap-envelope'"/>

  <xsl:template match="/">
    <xsl:variable name="env" select="*[local-name() = 'Envelope' and
                                       (namespace-uri() = $soap11 or namespace-uri() = $soap12)]"/>
    <xsl:variable name="ns" select="namespace-uri($env)"/>
    <xsl:variable name="header" select="$env/*[local-name() = 'Header' and namespace-uri() = $ns]"/>
    <xsl:variable name="body" select="$env/*[local-name() = 'Body' and namespace-uri() = $ns]"/>
    <xsl:choose>
      <xsl:when test="not($env)">
        <vc:check><vc:body><xsl:copy-of select="*"/></vc:body></vc:check>
      </xsl:when>
      <xsl:when test="count($body) != 1">
        <vc:outcome reason="the SOAP Envelope has no Body, or more than one"/>
      </xsl:when>
      <xsl:when test="count($env/*) != count($header) + 1 or count($header) > 1 or
                      ($header and generate-id($env/*[1]) != generate-id($header))">
        <vc:outcome reason="the SOAP Envelope holds more than an optional Header followed by the Body"/>
      </xsl:when>
      <xsl:when test="not($body/*)">
        <vc:outcome reason="the SOAP Body is empty"/>
      </xsl:when>
      <xsl:when test="$body/*[1][local-name() = 'Fault' and namespace-uri() = $ns]">
        <vc:outcome reason="fault"/>
      </xsl:when>
      <xsl:otherwise>
        <vc:check>
          <xsl:if test="$header"><vc:header><xsl:copy-of select="$header/*"/></vc:header></xsl:if>
          <vc:body><xsl:copy-of select="$body/*"/></vc:body>
        </vc:check>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
