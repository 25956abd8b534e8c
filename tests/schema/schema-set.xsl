<?xml version="1.0" encoding="UTF-8"?>
<!-- SPDX-License-Identifier: MIT -->
<!-- One document of the validator's schema set, made from a vendored ONVIF file
     (which stays unchanged; the result goes to the schema cache only):

     - a WSDL becomes its one inline xs:schema, which keeps every namespace in
       scope on wsdl:definitions (the QNames in its attributes refer to them);
     - an XSD is copied as it is.

     libxml2 implements XSD 1.0 and refuses content models that violate Unique
     Particle Attribution.  For each complex type named in the `narrow`
     parameter (space-separated, set by validate.sh from libxml2's "content
     model is not determinist" errors), the wildcards that can match elements
     of the schema's own namespace (##any, ##targetNamespace) are narrowed to
     ##other; elements of other namespaces are still accepted there. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xs="http://www.w3.org/2001/XMLSchema"
                xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/">
  <xsl:param name="narrow" select="''"/>

  <xsl:template match="/">
    <xsl:copy-of select="comment()[following-sibling::*]"/>
    <xsl:choose>
      <xsl:when test="wsdl:definitions">
        <xsl:if test="count(wsdl:definitions/wsdl:types/xs:schema) != 1">
          <xsl:message terminate="yes">expected one inline xs:schema in the WSDL</xsl:message>
        </xsl:if>
        <xsl:apply-templates select="wsdl:definitions/wsdl:types/xs:schema" mode="top"/>
      </xsl:when>
      <xsl:when test="xs:schema"><xsl:apply-templates select="xs:schema" mode="top"/></xsl:when>
      <xsl:otherwise>
        <xsl:message terminate="yes">neither a WSDL nor an XML schema</xsl:message>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The schema element, with every namespace in scope on it (libxslt's
       xsl:copy would keep only those it declares itself). -->
  <xsl:template match="xs:schema" mode="top">
    <xsl:copy>
      <xsl:copy-of select="namespace::*"/>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="@*|node()">
    <xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy>
  </xsl:template>

  <xsl:template match="xs:any/@namespace[. = '##any' or . = '##targetNamespace']">
    <xsl:choose>
      <xsl:when test="ancestor::xs:complexType[1]/@name and
                      contains(concat(' ', $narrow, ' '), concat(' ', ancestor::xs:complexType[1]/@name, ' '))">
        <xsl:attribute name="namespace">##other</xsl:attribute>
      </xsl:when>
      <xsl:otherwise><xsl:copy/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
